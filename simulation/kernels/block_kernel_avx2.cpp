#include "simulation/kernels/block_kernel.h"

#if MARTINGALE_HAS_X86_KERNELS

#include <immintrin.h>

// Everything here that runs on the fast path is compiled for AVX2 processors through
// the target attribute rather than a file-wide flag, so that no inline function shared
// with the rest of the program gets built with AVX2 instructions by this file. The
// inline helpers it calls (counting the series of a block) are inlined into it and so
// use the processor's bit-counting instructions.
#define MARTINGALE_AVX2 __attribute__((target("avx2,bmi,lzcnt,popcnt")))

namespace martingale {

namespace {

constexpr int vectors = 8;  // 8 vectors of 8 lanes: one block
constexpr int lanes_per_vector = 8;

// The mask bit that lane j of vector v lands on. Packing 32-bit lanes to 16 and then
// to 8 bits keeps each sign, but interleaves within the 128-bit halves of a vector:
// packs(a, b) puts a[0..3] b[0..3] in the low half and a[4..7] b[4..7] in the high half.
constexpr int mask_bit(int v, int j) { return 32 * (v / 4) + 16 * (j / 4) + 8 * (v / 2 % 2) + 4 * (v % 2) + j % 4; }

// Windows x64 keeps the stack 16-byte aligned only, and not every MinGW-w64 GCC
// realigns it for 32-byte locals and spills, so an aligned 256-bit move to the stack
// could fault there. What keeps Windows safe is the build: it assembles every aligned
// vector move of this file as an unaligned one, and a test of the Windows build finds
// no aligned 256-bit stack move in the program. The lanes load and store unaligned.
struct vector_lanes {
    __m256i state[vectors];
};

MARTINGALE_AVX2 vector_lanes load(const draw_lanes& lanes) {
    std::uint32_t shuffled[draws_per_block];
    for (int v = 0; v < vectors; ++v) {
        for (int j = 0; j < lanes_per_vector; ++j) {
            shuffled[v * lanes_per_vector + j] = lanes.doubled_states[static_cast<std::size_t>(mask_bit(v, j))];
        }
    }
    vector_lanes loaded;
    for (int v = 0; v < vectors; ++v) {
        loaded.state[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffled) + v);
    }
    return loaded;
}

MARTINGALE_AVX2 void store(const vector_lanes& loaded, draw_lanes& lanes) {
    std::uint32_t shuffled[draws_per_block];
    for (int v = 0; v < vectors; ++v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(shuffled) + v, loaded.state[v]);
    }
    for (int v = 0; v < vectors; ++v) {
        for (int j = 0; j < lanes_per_vector; ++j) {
            lanes.doubled_states[static_cast<std::size_t>(mask_bit(v, j))] = shuffled[v * lanes_per_vector + j];
        }
    }
}

MARTINGALE_AVX2 inline std::uint64_t next_loss_mask(vector_lanes& lanes) {
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(doubled_block_step.multiplier));
    const __m256i increment = _mm256_set1_epi32(static_cast<int>(doubled_block_step.increment));
    __m256i* state = lanes.state;
    // The sign of each doubled state is its lost-bet bit; saturating packs keep it.
    const __m256i low_words =
        _mm256_packs_epi16(_mm256_packs_epi32(state[0], state[1]), _mm256_packs_epi32(state[2], state[3]));
    const __m256i high_words =
        _mm256_packs_epi16(_mm256_packs_epi32(state[4], state[5]), _mm256_packs_epi32(state[6], state[7]));
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(low_words));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(high_words));
    for (int v = 0; v < vectors; ++v) {
        state[v] = _mm256_add_epi32(_mm256_mullo_epi32(state[v], multiplier), increment);
    }
    return std::uint64_t{high} << 32 | low;
}

}  // namespace

MARTINGALE_AVX2 std::uint64_t book_blocks_avx2(draw_lanes& lanes, block_batch& batch) {
    vector_lanes vectors_of_lanes = load(lanes);
    block_batch booked = batch;
    std::uint64_t mask;
    do {
        mask = next_loss_mask(vectors_of_lanes);
    } while (book_whole_block(mask, booked));
    store(vectors_of_lanes, lanes);
    batch = booked;
    return mask;
}

}  // namespace martingale

#endif
