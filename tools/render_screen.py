#!/usr/bin/python3
"""Renders a tmux capture (capture-pane -p -e) as a PNG picture of a PC text screen.

Reads the capture on standard input or from a file, and draws each cell in the VGA
palette with DejaVu Sans Mono. The SGR subset tmux writes in captures is understood
(bold, reverse, 8, 16 and 256-colour forms), and so are cells of the VT100
line-drawing set, which tmux writes between SO and SI.

usage: render_screen.py OUTPUT.png [CAPTURE] [--columns 80] [--rows 25]
Needs python3-pil and fonts-dejavu-core (Debian packages).
"""

import argparse
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"

# The 16 terminal colours (ANSI order) as a VGA shows the PC colours they stand for.
VGA = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0

LINE_DRAWING = dict(zip("jklmnqtuvwxa`~0fgyz{},+.-", "┘┐┌└┼─├┤┴┬│▒◆·█°±≤≥π£←→↓↑"))


def colour(index):
    if index < 16:
        return VGA[index]
    if index < 232:  # the 6x6x6 cube
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[index // 36], steps[index // 6 % 6], steps[index % 6])
    grey = 8 + (index - 232) * 10
    return (grey, grey, grey)


class State:
    def __init__(self):
        self.fg, self.bg, self.bold, self.reverse = None, None, False, False

    def copy(self):
        other = State()
        other.fg, other.bg, other.bold, other.reverse = self.fg, self.bg, self.bold, self.reverse
        return other

    def apply(self, parameters):
        values = [int(v) if v else 0 for v in re.split("[;:]", parameters)] if parameters else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                self.__init__()
            elif v == 1:
                self.bold = True
            elif v == 7:
                self.reverse = True
            elif v == 22:
                self.bold = False
            elif v == 27:
                self.reverse = False
            elif 30 <= v <= 37:
                self.fg = v - 30
            elif v == 39:
                self.fg = None
            elif 40 <= v <= 47:
                self.bg = v - 40
            elif v == 49:
                self.bg = None
            elif 90 <= v <= 97:
                self.fg = v - 90 + 8
            elif 100 <= v <= 107:
                self.bg = v - 100 + 8
            elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
                if v == 38:
                    self.fg = values[i + 2]
                else:
                    self.bg = values[i + 2]
                i += 2
            i += 1


def parse(capture):
    """Rows of (character, state), and the state in force at the end of each row."""
    rows, trailing, row = [], [], []
    state, shifted = State(), False
    i = 0
    while i < len(capture):
        c = capture[i]
        if c == "\n":
            rows.append(row)
            trailing.append(state.copy())
            row = []
            i += 1
        elif c in "\x0e\x0f":
            shifted = c == "\x0e"
            i += 1
        elif c == "\x1b" and capture[i + 1:i + 2] == "[":
            match = re.match(r"\x1b\[([0-9;:?]*)([A-Za-z])", capture[i:])
            if not match:
                break
            if match.group(2) == "m":
                state.apply(match.group(1))
            i += match.end()
        else:
            row.append((LINE_DRAWING.get(c, c) if shifted else c, state.copy()))
            i += 1
    if row:
        rows.append(row)
        trailing.append(state.copy())
    return rows, trailing


def render(capture, columns, rows_wanted, output):
    rows, trailing = parse(capture)
    font = ImageFont.truetype(FONT, 18)
    bold = ImageFont.truetype(FONT_BOLD, 18)
    # One cell: the font's advance wide and its ascent plus descent high, the span that
    # the box-drawing glyphs fill, so that lines join from cell to cell.
    ascent, descent = font.getmetrics()
    width, height = round(font.getlength("M")), ascent + descent
    image = Image.new("RGB", (columns * width, rows_wanted * height), VGA[DEFAULT_BG])
    draw = ImageDraw.Draw(image)
    for r in range(rows_wanted):
        cells = rows[r] if r < len(rows) else []
        end_state = trailing[r] if r < len(trailing) else State()
        for c in range(columns):
            character, state = cells[c] if c < len(cells) else (" ", end_state)
            fg = DEFAULT_FG if state.fg is None else state.fg
            bg = DEFAULT_BG if state.bg is None else state.bg
            if state.reverse:
                fg, bg = bg, fg
            x, y = c * width, r * height
            draw.rectangle([x, y, x + width - 1, y + height - 1], fill=colour(bg))
            if character != " ":
                draw.text((x, y), character, font=bold if state.bold else font, fill=colour(fg))
    image.save(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("capture", nargs="?")
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    arguments = parser.parse_args()
    if arguments.capture:
        with open(arguments.capture, encoding="utf-8") as source:
            capture = source.read()
    else:
        capture = sys.stdin.read()
    render(capture, arguments.columns, arguments.rows, arguments.output)


if __name__ == "__main__":
    main()
