// Filling in a terminfo string's parameters: the small stack language of its % codes
// (terminfo(5), "Parameterized Strings").
//
// Numbers only: a string that takes a text parameter (%s, %l) does not expand. The
// interpreter is bounded: its stack and variables are fixed arrays, it reads the string
// once with forward jumps only, and the result never outgrows the room given.
#pragma once

#include <stddef.h>

namespace terminal::terminfo {

constexpr unsigned MAX_PARAMETERS = 9;

// Expands capability with parameters (count of them, at most MAX_PARAMETERS; the rest
// are 0) into into[0..room), NUL-ended. Gives the length, or -1 when the string does not
// expand (a text parameter, or more than room - 1 bytes).
long expand(const char* capability, const int* parameters, unsigned count, char* into, size_t room);

}  // namespace terminal::terminfo
