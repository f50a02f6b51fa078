#pragma once

// The plan's loops over the samples use the wide (AVX2) vector units where the machine has them,
// each such function compiled twice and picked when the program starts. Not FMA: a multiply and
// add fused would round differently from the samples drawn the plain way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTORS
#endif
