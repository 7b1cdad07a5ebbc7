#pragma once
// Clones of a hot loop for wider vector units, the one to run picked by the
// processor when the library loads. Only GCC builds them: clang (the
// sanitizer and fuzz builds) emitted AVX-512 instructions into the default
// clone, which then stops with an illegal instruction on processors without
// AVX-512; there every loop is built once, for the baseline.
#if defined(__clang__)
#define MIRDALE_TARGET_CLONES(...)
#else
#define MIRDALE_TARGET_CLONES(...) __attribute__((target_clones(__VA_ARGS__)))
#endif
