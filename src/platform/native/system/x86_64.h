// The x86-64 side of the viewer's system layer: system-call numbers, the call itself, the
// entry code, the return from a signal handler, and the jump buffer's save and restore.
#pragma once

#include <asm/unistd.h>  // the kernel's numbers, which the list below must match

namespace sys::arch {

// The calls the viewer makes (numbers from the kernel's asm/unistd_64.h).
enum Number : long {
    READ = 0,
    WRITE = 1,
    CLOSE = 3,
    FSTAT = 5,
    MMAP = 9,
    MUNMAP = 11,
    RT_SIGACTION = 13,
    RT_SIGPROCMASK = 14,
    RT_SIGRETURN = 15,
    IOCTL = 16,
    PREAD64 = 17,
    MADVISE = 28,
    GETPID = 39,
    CLONE = 56,
    EXECVE = 59,
    WAIT4 = 61,
    KILL = 62,
    FCNTL = 72,
    SETPGID = 109,
    CLOCK_GETTIME = 228,
    EXIT_GROUP = 231,
    OPENAT = 257,
    READLINKAT = 267,
    PPOLL = 271,
    DUP3 = 292,
    PIPE2 = 293,
    UNLINKAT = 263,
    RENAMEAT = 264,
};
// The call that renames: renameat, with no flags (a sixth argument it ignores).
constexpr Number RENAME = RENAMEAT;
static_assert(READ == __NR_read);
static_assert(WRITE == __NR_write);
static_assert(CLOSE == __NR_close);
static_assert(FSTAT == __NR_fstat);
static_assert(MMAP == __NR_mmap);
static_assert(MUNMAP == __NR_munmap);
static_assert(RT_SIGACTION == __NR_rt_sigaction);
static_assert(RT_SIGPROCMASK == __NR_rt_sigprocmask);
static_assert(RT_SIGRETURN == __NR_rt_sigreturn);
static_assert(IOCTL == __NR_ioctl);
static_assert(PREAD64 == __NR_pread64);
static_assert(MADVISE == __NR_madvise);
static_assert(GETPID == __NR_getpid);
static_assert(CLONE == __NR_clone);
static_assert(EXECVE == __NR_execve);
static_assert(WAIT4 == __NR_wait4);
static_assert(KILL == __NR_kill);
static_assert(FCNTL == __NR_fcntl);
static_assert(SETPGID == __NR_setpgid);
static_assert(CLOCK_GETTIME == __NR_clock_gettime);
static_assert(EXIT_GROUP == __NR_exit_group);
static_assert(OPENAT == __NR_openat);
static_assert(READLINKAT == __NR_readlinkat);
static_assert(PPOLL == __NR_ppoll);
static_assert(DUP3 == __NR_dup3);
static_assert(PIPE2 == __NR_pipe2);
static_assert(UNLINKAT == __NR_unlinkat);
static_assert(RENAMEAT == __NR_renameat);

// The kernel takes the number in rax and up to six arguments in rdi, rsi, rdx, r10, r8,
// r9, and gives the result in rax; the instruction itself overwrites rcx and r11.
inline long call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0, long f = 0) {
    register long r10 asm("r10") = d;
    register long r8 asm("r8") = e;
    register long r9 asm("r9") = f;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                 : "rcx", "r11", "memory");
    return result;
}

// A handler's return on x86-64 goes through a restorer of the program's own, which the
// kernel is told about with SA_RESTORER.
constexpr bool NEEDS_SIGNAL_RESTORER = true;

}  // namespace sys::arch

// Entry: the kernel starts the program with the arguments, the environment and the
// auxiliary vector on the stack; the stack's address goes to startProgram, the stack
// aligned to 16 bytes as a call expects.
#define PAGEPAK_SYSTEM_ENTRY_CODE                    \
    ".text\n"                                        \
    ".global _start\n"                               \
    ".type _start, @function\n"                      \
    "_start:\n"                                      \
    "  xor %ebp, %ebp\n"                             \
    "  mov %rsp, %rdi\n"                             \
    "  and $-16, %rsp\n"                             \
    "  call pagepak_start_program\n"                 \
    "  hlt\n"                                        \
    ".global pagepak_signal_restorer\n"              \
    ".type pagepak_signal_restorer, @function\n"     \
    "pagepak_signal_restorer:\n"                     \
    "  mov $15, %eax\n" /* rt_sigreturn */           \
    "  syscall\n"                                    \
    "  hlt\n"

// The jump buffer: rbx, rbp, r12 to r15, the caller's stack pointer and return address,
// the registers a called function must keep.
#define PAGEPAK_SYSTEM_JUMP_CODE                     \
    ".text\n"                                        \
    ".global _setjmp\n"                              \
    ".global setjmp\n"                               \
    ".type _setjmp, @function\n"                     \
    ".type setjmp, @function\n"                      \
    "_setjmp:\n"                                     \
    "setjmp:\n"                                      \
    "  mov %rbx, 0(%rdi)\n"                          \
    "  mov %rbp, 8(%rdi)\n"                          \
    "  mov %r12, 16(%rdi)\n"                         \
    "  mov %r13, 24(%rdi)\n"                         \
    "  mov %r14, 32(%rdi)\n"                         \
    "  mov %r15, 40(%rdi)\n"                         \
    "  lea 8(%rsp), %rdx\n"                          \
    "  mov %rdx, 48(%rdi)\n"                         \
    "  mov (%rsp), %rdx\n"                           \
    "  mov %rdx, 56(%rdi)\n"                         \
    "  xor %eax, %eax\n"                             \
    "  ret\n"                                        \
    ".global longjmp\n"                              \
    ".global _longjmp\n"                             \
    ".type longjmp, @function\n"                     \
    ".type _longjmp, @function\n"                    \
    "longjmp:\n"                                     \
    "_longjmp:\n"                                    \
    "  mov %esi, %eax\n"                             \
    "  test %eax, %eax\n"                            \
    "  jnz 1f\n"                                     \
    "  inc %eax\n"                                   \
    "1:\n"                                           \
    "  mov 0(%rdi), %rbx\n"                          \
    "  mov 8(%rdi), %rbp\n"                          \
    "  mov 16(%rdi), %r12\n"                         \
    "  mov 24(%rdi), %r13\n"                         \
    "  mov 32(%rdi), %r14\n"                         \
    "  mov 40(%rdi), %r15\n"                         \
    "  mov 48(%rdi), %rsp\n"                         \
    "  jmp *56(%rdi)\n"
