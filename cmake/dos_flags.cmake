# The one set of flags the core is compiled with for real-mode DOS (386 or later).
#
# Beyond the kernel's real-mode set: -fomit-frame-pointer (g++ -m16 keeps a frame pointer
# otherwise), -fno-jump-tables (a switch table costs four bytes an entry in 16-bit code),
# and -fwhole-program for the one translation unit of src/platform/dos, so that every
# function but the entry point is local and can be inlined or dropped.
set(PAGEPAK_DOS_FLAGS
  -m16 -march=i386 -mgeneral-regs-only -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit -std=c++20
  -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi --param=min-pagesize=0
  -fomit-frame-pointer -fno-jump-tables -fwhole-program
  -Wall -Wextra -Werror)
