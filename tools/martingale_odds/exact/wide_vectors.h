#pragma once

// The long sums' inner loops are as wide as the vectors: on x86-64 Linux a function marked
// WIDE_VECTORS is built for AVX-512 and AVX2 beside the plain form, the one for the processor
// chosen when the program loads. The operations are the same, each rounded alike (no product
// is fused into an addition: the files that use it are built so), so the bits are too.
#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define WIDE_VECTORS
#endif
