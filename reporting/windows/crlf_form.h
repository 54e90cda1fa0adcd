#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "reporting/vocabulary/instruction_sets.h"

#if MARTINGALE_HAS_SSE2
#include <emmintrin.h>
#endif

namespace martingale {

// The Windows text form of a text: each "\n" as "\r\n". The text is looked at sixteen
// characters at a time for its newlines and copied sixteen at a time with the program's
// own stores, so that no call into the C runtime and no loop over single characters is
// on the way of a buffer going out.

// The characters looked at together, and copied with one load and one store.
inline constexpr std::size_t crlf_block = 16;

// The room the CR LF form of `size` characters may take: twice the text, were every
// character a newline.
constexpr std::size_t crlf_room(std::size_t size) { return 2 * size; }

// The definition: each character in turn, a "\r" put before each "\n". Writes to `out`
// the form of `text` and returns its length, text.size() plus the newlines in it:
// "a\nb" becomes "a\r\nb", 4 bytes.
inline std::size_t to_crlf_one_by_one(std::span<const char> text, char* out) {
    char* end = out;
    for (const char c : text) {
        if (c == '\n') {
            *end++ = '\r';
        }
        *end++ = c;
    }
    return static_cast<std::size_t>(end - out);
}

// The newlines among the crlf_block characters at `block`, character i in bit i:
// "a\nb\n" followed by twelve others gives 0b1010.
inline std::uint32_t newline_mask_one_by_one(const char* block) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < crlf_block; ++i) {
        mask |= (block[i] == '\n' ? 1u : 0u) << i;
    }
    return mask;
}

#if MARTINGALE_HAS_SSE2
// The same in the byte lanes of an SSE2 register: each lane compared with "\n", and the
// lanes' top bits taken as one mask.
inline std::uint32_t newline_mask_in_lanes(const char* block) {
    const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(characters, _mm_set1_epi8('\n'))));
}
#endif

// The lanes where there are any, else the portable loop.
inline std::uint32_t newline_mask(const char* block) {
#if MARTINGALE_HAS_SSE2
    return newline_mask_in_lanes(block);
#else
    return newline_mask_one_by_one(block);
#endif
}

// Puts a "\r" where the newline at block[at] stood in the block's form at `to`, and from
// the newline on, the block again one place further, with one copy of a block (a load
// and a store, not a call): "ab\ncd" at `to` becomes "ab\r\ncd". It reads up to
// crlf_block - 1 characters past the block and writes as far past its form.
inline void put_newline(const char* block, std::size_t at, char* to) {
    to[at] = '\r';
    std::memcpy(to + at + 1, block + at, crlf_block);
}

// Writes to `out`, which holds crlf_room(text.size()) bytes, the CR LF form of `text`,
// and returns its length, as to_crlf_one_by_one does, writing nothing past it. Each
// block is copied whole, and each of its newlines, found by `mask_of`, is put in turn,
// moving the rest of the block one place on. Putting a newline reads up to
// crlf_block - 1 characters past its block, so the characters that the last whole
// blocks would need beyond the text's end go one at a time, as do those short of a block.
template <std::uint32_t (*mask_of)(const char*)>
std::size_t to_crlf_by_blocks(std::span<const char> text, char* out) {
    const char* block = text.data();
    const char* const end = block + text.size();
    char* to = out;
    for (; end - block >= static_cast<std::ptrdiff_t>(2 * crlf_block - 1); block += crlf_block) {
        std::memcpy(to, block, crlf_block);
        for (std::uint32_t newlines = mask_of(block); newlines != 0; newlines &= newlines - 1) {
            put_newline(block, static_cast<std::size_t>(std::countr_zero(newlines)), to++);
        }
        to += crlf_block;
    }
    to += to_crlf_one_by_one({block, end}, to);
    return static_cast<std::size_t>(to - out);
}

// The CR LF form as the program makes it (see to_crlf_by_blocks).
inline std::size_t to_crlf(std::span<const char> text, char* out) { return to_crlf_by_blocks<newline_mask>(text, out); }

}  // namespace martingale
