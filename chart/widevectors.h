#pragma once

// The plan's loops over the samples use the wide (AVX2) vector units where raster::wideVectors()
// says so. Each such function is one body (IN_BOTH_FORMS) inlined into two copies, one compiled
// for those units (WIDE_FORM) and one for the baseline every x86-64 has, so that a test can force
// the baseline and check both forms. Not FMA: a multiply and add fused would round differently
// from the samples drawn the plain way.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_FORM __attribute__((target("avx2")))
#else
#define WIDE_FORM
#endif
#define IN_BOTH_FORMS [[gnu::always_inline]] inline

// The two copies, `nameWide` and `nameBaseline`, of the plan's body `name`, which takes the
// parenthesised parameters `params` and is called with the parenthesised arguments `args`.
#define PLAN_IN_BOTH_FORMS(name, params, args)                                                     \
    WIDE_FORM void StagePlan::name##Wide params const {                                            \
        name args;                                                                                 \
    }                                                                                              \
    void StagePlan::name##Baseline params const {                                                  \
        name args;                                                                                 \
    }
