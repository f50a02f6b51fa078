#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace raster {

// Calls f(u) for each u below count, in order, whose mark is set (each mark 0 or 1). The marks are
// read eight to a word, most words holding none when few are set: loops that only mark, without
// branches, can then be vector code, and only the marked places are looked at further. marks must
// have room for a whole last word, its bytes beyond count 0.
template <typename F> void forEachMarked(const unsigned char* marks, std::size_t count, F f) {
    for (std::size_t word = 0; word < count; word += sizeof(std::uint64_t)) {
        std::uint64_t bits;
        std::memcpy(&bits, marks + word, sizeof bits);
        while (bits != 0) {
            // The mark first in memory, and that mark taken off.
            if constexpr (std::endian::native == std::endian::little) {
                f(word + std::size_t(std::countr_zero(bits) / 8));
                bits &= bits - 1;
            } else {
                const int bit = 63 - std::countl_zero(bits);
                f(word + std::size_t(7 - bit / 8));
                bits &= ~(std::uint64_t(1) << bit);
            }
        }
    }
}

// Room for count marks and the rest of their last word.
constexpr std::size_t markRoom(std::size_t count) {
    return count + sizeof(std::uint64_t);
}

} // namespace raster
