#include "vectorstate.h"

#include <atomic>

namespace raster {

namespace {

// Read by the loops on every thread that computes side by side; set by a test before it draws.
std::atomic<bool> baselineForced = false;

} // namespace

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

__attribute__((target("avx"))) static void zeroUpperHalves() {
    __builtin_ia32_vzeroupper();
}

void clearWideVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpperHalves();
}

bool wideVectors() {
    static const bool machineHasThem = __builtin_cpu_supports("avx2");
    return machineHasThem && !baselineForced.load(std::memory_order_relaxed);
}

#else

void clearWideVectorState() {}

bool wideVectors() {
    return false;
}

#endif

void forceBaselineVectors(bool force) {
    baselineForced.store(force, std::memory_order_relaxed);
}

} // namespace raster
