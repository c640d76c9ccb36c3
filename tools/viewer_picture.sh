#!/usr/bin/env bash
# Makes docs/viewer.png from a real run: the user's guide, built by pagepak, shown in an
# 80 x 25 tmux pane; the pane is captured with its colours and drawn as a PC screen.
#
# usage: tools/viewer_picture.sh [BUILD_DIR] [OUTPUT.png]
# Needs tmux, python3-pil and fonts-dejavu-core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
output="${2:-$root/docs/viewer.png}"
work="$(mktemp -d)"
socket="pagepak-picture-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/tools/pagepak/pagepak" -o "$work/guide" "$root/docs/guide.txt"
printf 'set -g default-terminal xterm-256color\nset -g status off\n' > "$work/tmux.conf"
tmux -u -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -e LANG=C.UTF-8 "$work/guide; sleep 60"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p | grep -q 'Keys: PgDn' && break
  sleep 0.05
done
tmux -L "$socket" capture-pane -p -e > "$work/screen.txt"
/usr/bin/python3 "$root/tools/render_screen.py" "$output" "$work/screen.txt"
echo "wrote $output"
