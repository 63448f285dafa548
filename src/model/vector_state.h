#pragma once
// Libraries loaded by the window (built to use 256-bit vector instructions)
// can leave the upper halves of the vector registers dirty. On many x86-64
// processors every ordinary SSE instruction then pays a transition penalty:
// a whole run became ten times slower once the GUI toolkit was loaded.
// Clearing that state at the entry of each column evaluation costs one
// instruction and keeps the numerical core at full speed.

namespace corvane {

inline void clear_upper_vector_state() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool has_avx = __builtin_cpu_supports("avx");
    if (has_avx) __asm__ volatile("vzeroupper" ::: "memory");
#endif
}

}  // namespace corvane
