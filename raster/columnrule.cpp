#include "columnrule.h"

#include "vectorstate.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define WIDE_COLUMNS 1
#endif

namespace raster {

namespace {

// Sample k at height k, or at indices[k] when there are indices.
void columnsOneByOne(const ColumnRule& rule, std::span<const double> xs,
                     const std::uint32_t* indices, int* columns, std::size_t from) {
    for (std::size_t k = from; k < xs.size(); ++k)
        columns[k] = rule.column(rule.heightGrid[indices ? indices[k] : k], xs[k]);
}

#ifdef WIDE_COLUMNS
// Four at a time: the same multiply and add, rounded down as floorToInt() does (within int range
// the two agree), and the comparisons false for a NaN as the plain ones are. A lane outside takes
// `outside` whatever its conversion gave.
__attribute__((target("avx2"))) void columnsFourByFour(const ColumnRule& rule,
                                                       std::span<const double> xs,
                                                       const std::uint32_t* indices, int* columns) {
    const __m256d factor = _mm256_set1_pd(rule.xFactor);
    const __m256d left = _mm256_set1_pd(rule.left);
    const __m256d right = _mm256_set1_pd(rule.right);
    const __m256d offset = _mm256_set1_pd(rule.offset);
    const __m128i outside = _mm_set1_epi32(rule.outside);
    const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const std::size_t n = xs.size();
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i heightColumns =
            indices ? _mm_i32gather_epi32(
                          rule.heightGrid,
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + k)), 4)
                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(rule.heightGrid + k));
        const __m256d deviceX = _mm256_mul_pd(_mm256_loadu_pd(xs.data() + k), factor);
        const __m256d within = _mm256_and_pd(_mm256_cmp_pd(deviceX, left, _CMP_GE_OQ),
                                             _mm256_cmp_pd(deviceX, right, _CMP_LE_OQ));
        const __m128i within32 = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(within), evenLanes));
        const __m128i inside = _mm_andnot_si128(_mm_cmpeq_epi32(heightColumns, outside), within32);
        const __m128i grid = _mm256_cvttpd_epi32(_mm256_round_pd(
            _mm256_add_pd(deviceX, offset), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + k),
                         _mm_blendv_epi8(outside, grid, inside));
    }
    columnsOneByOne(rule, xs, indices, columns, k);
}
#endif

} // namespace

void columnsAtHeights(const ColumnRule& rule, std::span<const double> xs,
                      const std::uint32_t* indices, int* columns) {
#ifdef WIDE_COLUMNS
    if (wideVectors()) {
        columnsFourByFour(rule, xs, indices, columns);
        return;
    }
#endif
    columnsOneByOne(rule, xs, indices, columns, 0);
}

} // namespace raster
