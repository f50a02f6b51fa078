#include "vectorstate.h"

namespace raster {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

__attribute__((target("avx"))) static void zeroUpperHalves() {
    __builtin_ia32_vzeroupper();
}

void clearWideVectorState() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpperHalves();
}

#else

void clearWideVectorState() {}

#endif

} // namespace raster
