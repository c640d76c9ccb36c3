// The program frame: start-up, the main loop and the command tail.
#pragma once

// Start-up, then the main loop: the whole program, from its first instruction to its end.
// Every target's entry calls this and nothing else of the core.
[[noreturn]] void runProgram();

void startUp();
[[noreturn]] void runViewer();
void parseCommandTail();
