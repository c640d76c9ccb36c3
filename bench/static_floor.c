/* The floor the native viewer's start-up and memory are measured against: a minimal
 * static C program that draws one screen (the first 24 lines of a text file in white on
 * blue, a key-help line below them, on the alternate screen) and ends on a key. It asks
 * nothing of terminfo or the locale: the least any full-screen program must do.
 *
 *   cc -static -O2 -o static_floor bench/static_floor.c; ./static_floor FILE
 */
#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* file = fopen(argv[1], "r");
    if (!file) return 1;
    struct termios saved, raw;
    if (tcgetattr(0, &saved) != 0) return 1;
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(0, TCSANOW, &raw);

    static char screen[24 * 200 + 512];
    size_t at = 0;
    at += (size_t)snprintf(screen + at, sizeof screen - at, "\033[?1049h\033[?25l\033[H\033[97;44m");
    char line[256];
    for (int row = 0; row < 24; ++row) {
        size_t length = 0;
        if (fgets(line, sizeof line, file)) {
            length = strcspn(line, "\r\n");
            if (length > 80) length = 80;
        }
        at += (size_t)snprintf(screen + at, sizeof screen - at, "\033[%d;1H%.*s%*s", row + 1, (int)length, line,
                               (int)(80 - length), "");
    }
    at += (size_t)snprintf(screen + at, sizeof screen - at, "\033[25;1H\033[30;47m%-79s\033[0m",
                           " Keys: PgDn PgUp Home End (0-9) Esc:Exit");
    fclose(file);
    for (size_t done = 0; done < at;) {
        ssize_t n = write(1, screen + done, at - done);
        if (n <= 0) break;
        done += (size_t)n;
    }
    char key;
    while (read(0, &key, 1) < 0) {
    }
    const char restore[] = "\033[?25h\033[?1049l";
    write(1, restore, sizeof restore - 1);
    tcsetattr(0, TCSANOW, &saved);
    return 0;
}
