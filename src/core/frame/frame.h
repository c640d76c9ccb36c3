// The program frame: start-up, the main loop and the command tail.
#pragma once

#include <stdint.h>

// Start-up, then the main loop: the whole program, from its first instruction to its end.
// Every target's entry calls this and nothing else of the core.
[[noreturn]] void runProgram();

// The line on the screen's top row, between keys: where the reading stands, for a host
// that shows it elsewhere too (the web page names the page in its address).
int16_t shownTopLine();

void startUp();
[[noreturn]] void runViewer();
void parseCommandTail();
