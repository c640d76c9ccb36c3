# The one set of flags the core is compiled with for real-mode DOS (386 or later).
#
# Beyond the kernel's real-mode set, each measured on the viewer image (bench/dos_image_size.sh):
#   -Oz                          a little smaller than -Os
#   -fomit-frame-pointer         g++ -m16 keeps a frame pointer otherwise
#   -fno-jump-tables             a switch table costs four bytes an entry in 16-bit code
#   -fwhole-program              for the one translation unit of src/platform/dos: every
#                                function but the entry point is local, inlined or dropped
#   -fcall-used-ebx/esi/edi      no function saves registers for its caller: all of the
#                                viewer is compiled together, so the convention is its own
#   -fno-tree-loop-im, -fno-expensive-optimizations, -fno-if-conversion,
#   -fno-tree-coalesce-vars      values hoisted or merged across the few 386 registers end
#                                up in stack slots, each reached with two prefix bytes
set(PAGEPAK_DOS_FLAGS
  -m16 -march=i386 -mgeneral-regs-only -Oz -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit -std=c++20
  -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi --param=min-pagesize=0
  -fomit-frame-pointer -fno-jump-tables -fwhole-program
  -fcall-used-ebx -fcall-used-esi -fcall-used-edi
  -fno-tree-loop-im -fno-expensive-optimizations -fno-if-conversion -fno-tree-coalesce-vars
  -Wall -Wextra -Werror)
