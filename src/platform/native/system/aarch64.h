// The arm64 side of the viewer's system layer: system-call numbers, the call itself, the
// entry code, and the jump buffer's save and restore. arm64 has only the newer calls:
// openat for open, ppoll for poll, dup3 for dup2, clone for fork.
#pragma once

#include <asm/unistd.h>  // the kernel's numbers, which the list below must match

namespace sys::arch {

// The calls the viewer makes (numbers from the kernel's asm-generic/unistd.h).
enum Number : long {
    DUP3 = 24,
    FCNTL = 25,
    IOCTL = 29,
    OPENAT = 56,
    CLOSE = 57,
    PIPE2 = 59,
    READ = 63,
    WRITE = 64,
    PREAD64 = 67,
    PPOLL = 73,
    READLINKAT = 78,
    FSTAT = 80,
    EXIT_GROUP = 94,
    CLOCK_GETTIME = 113,
    KILL = 129,
    RT_SIGACTION = 134,
    RT_SIGPROCMASK = 135,
    RT_SIGRETURN = 139,
    SETPGID = 154,
    GETPID = 172,
    MUNMAP = 215,
    CLONE = 220,
    EXECVE = 221,
    MMAP = 222,
    MADVISE = 233,
    WAIT4 = 260,
    UNLINKAT = 35,
    RENAMEAT2 = 276,
};
// The call that renames: arm64 has only renameat2 (Linux 3.15), given no flags.
constexpr Number RENAME = RENAMEAT2;
static_assert(DUP3 == __NR_dup3);
static_assert(FCNTL == __NR_fcntl);
static_assert(IOCTL == __NR_ioctl);
static_assert(OPENAT == __NR_openat);
static_assert(CLOSE == __NR_close);
static_assert(PIPE2 == __NR_pipe2);
static_assert(READ == __NR_read);
static_assert(WRITE == __NR_write);
static_assert(PREAD64 == __NR_pread64);
static_assert(PPOLL == __NR_ppoll);
static_assert(READLINKAT == __NR_readlinkat);
static_assert(FSTAT == __NR_fstat);
static_assert(EXIT_GROUP == __NR_exit_group);
static_assert(CLOCK_GETTIME == __NR_clock_gettime);
static_assert(KILL == __NR_kill);
static_assert(RT_SIGACTION == __NR_rt_sigaction);
static_assert(RT_SIGPROCMASK == __NR_rt_sigprocmask);
static_assert(RT_SIGRETURN == __NR_rt_sigreturn);
static_assert(SETPGID == __NR_setpgid);
static_assert(GETPID == __NR_getpid);
static_assert(MUNMAP == __NR_munmap);
static_assert(CLONE == __NR_clone);
static_assert(EXECVE == __NR_execve);
static_assert(MMAP == __NR_mmap);
static_assert(MADVISE == __NR_madvise);
static_assert(WAIT4 == __NR_wait4);
static_assert(UNLINKAT == __NR_unlinkat);
static_assert(RENAMEAT2 == __NR_renameat2);

// The kernel takes the number in x8 and up to six arguments in x0 to x5, and gives the
// result in x0.
inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a;
    register long x1 asm("x1") = b;
    register long x2 asm("x2") = c;
    register long x3 asm("x3") = d;
    register long x4 asm("x4") = e;
    register long x5 asm("x5") = f;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4), "r"(x5) : "memory", "cc");
    return x0;
}

// The kernel returns from a handler through its own code (the vDSO's).
constexpr bool NEEDS_SIGNAL_RESTORER = false;

}  // namespace sys::arch

// Entry: the kernel starts the program with the arguments, the environment and the
// auxiliary vector on the stack (16-byte aligned already); its address goes to
// startProgram, with no frame to return to.
#define PAGEPAK_SYSTEM_ENTRY_CODE                    \
    ".text\n"                                        \
    ".global _start\n"                               \
    ".type _start, %function\n"                      \
    "_start:\n"                                      \
    "  mov x29, #0\n"                                \
    "  mov x30, #0\n"                                \
    "  mov x0, sp\n"                                 \
    "  and x1, x0, #-16\n"                           \
    "  mov sp, x1\n"                                 \
    "  bl pagepak_start_program\n"                   \
    "  brk #0\n"

// The jump buffer: x19 to x28, the frame pointer, the return address, the stack pointer
// and d8 to d15, the registers a called function must keep.
#define PAGEPAK_SYSTEM_JUMP_CODE                     \
    ".text\n"                                        \
    ".global _setjmp\n"                              \
    ".global setjmp\n"                               \
    ".type _setjmp, %function\n"                     \
    ".type setjmp, %function\n"                      \
    "_setjmp:\n"                                     \
    "setjmp:\n"                                      \
    "  stp x19, x20, [x0, #0]\n"                     \
    "  stp x21, x22, [x0, #16]\n"                    \
    "  stp x23, x24, [x0, #32]\n"                    \
    "  stp x25, x26, [x0, #48]\n"                    \
    "  stp x27, x28, [x0, #64]\n"                    \
    "  stp x29, x30, [x0, #80]\n"                    \
    "  mov x2, sp\n"                                 \
    "  str x2, [x0, #96]\n"                          \
    "  stp d8, d9, [x0, #104]\n"                     \
    "  stp d10, d11, [x0, #120]\n"                   \
    "  stp d12, d13, [x0, #136]\n"                   \
    "  stp d14, d15, [x0, #152]\n"                   \
    "  mov w0, #0\n"                                 \
    "  ret\n"                                        \
    ".global longjmp\n"                              \
    ".global _longjmp\n"                             \
    ".type longjmp, %function\n"                     \
    ".type _longjmp, %function\n"                    \
    "longjmp:\n"                                     \
    "_longjmp:\n"                                    \
    "  ldp x19, x20, [x0, #0]\n"                     \
    "  ldp x21, x22, [x0, #16]\n"                    \
    "  ldp x23, x24, [x0, #32]\n"                    \
    "  ldp x25, x26, [x0, #48]\n"                    \
    "  ldp x27, x28, [x0, #64]\n"                    \
    "  ldp x29, x30, [x0, #80]\n"                    \
    "  ldr x2, [x0, #96]\n"                          \
    "  mov sp, x2\n"                                 \
    "  ldp d8, d9, [x0, #104]\n"                     \
    "  ldp d10, d11, [x0, #120]\n"                   \
    "  ldp d12, d13, [x0, #136]\n"                   \
    "  ldp d14, d15, [x0, #152]\n"                   \
    "  cmp w1, #0\n"                                 \
    "  csinc w0, w1, wzr, ne\n"                      \
    "  br x30\n"
