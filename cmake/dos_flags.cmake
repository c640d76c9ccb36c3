# The one set of flags the core is compiled with for real-mode DOS (386 or later).
set(PAGEPAK_DOS_FLAGS
  -m16 -march=i386 -mgeneral-regs-only -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit -std=c++20
  -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi --param=min-pagesize=0
  -Wall -Wextra -Werror)
