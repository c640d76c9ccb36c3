// A terminal description with cursor addressing and no other control string at all: no
// clear, no erase, no scroll region, no attributes, no colours, no cursor hiding, no line
// feed. Compiled by tic into a directory of the test's, for TERMINFO.
#pragma once

#include <string>

#include "tests/terminal/tmux.h"

namespace terminal_tests {

inline constexpr const char* CURSOR_ONLY_TERM = "pagepak-cursor-only";

// Whether the description went into directory.
inline bool compileCursorOnlyTerminfo(const TempDir& directory) {
    directory.write("cursor-only.src",
                    "pagepak-cursor-only|cursor addressing and nothing else,\n"
                    "\tcols#80, lines#25,\n"
                    "\tcup=\\E[%i%p1%d;%p2%dH,\n");
    return runProcess({"tic", "-o", directory.path(), directory.file("cursor-only.src")}).status == 0;
}

}  // namespace terminal_tests
