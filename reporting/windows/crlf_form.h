#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace martingale {

// The Windows text form of a text: each "\n" as "\r\n". The text is looked at sixteen
// characters at a time for its newlines, and the runs between them are copied sixteen
// at a time with the program's own stores, so that no call into the C runtime and no
// loop over single characters is on the way of a buffer going out.

// The characters looked at together, and copied with one store.
inline constexpr std::size_t crlf_block = 16;

// The room the CR LF form of `size` characters may take in its output: twice the text,
// were every character a newline, and one store of a block running past the end.
constexpr std::size_t crlf_room(std::size_t size) { return 2 * size + crlf_block; }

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

#if defined(__SSE2__) || defined(_M_X64)
// The same in the byte lanes of an SSE2 register: each lane compared with "\n", and the
// lanes' top bits taken as one mask.
inline std::uint32_t newline_mask_in_lanes(const char* block) {
    const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(characters, _mm_set1_epi8('\n'))));
}
#endif

// The lanes where there are any, else the portable loop.
inline std::uint32_t newline_mask(const char* block) {
#if defined(__SSE2__) || defined(_M_X64)
    return newline_mask_in_lanes(block);
#else
    return newline_mask_one_by_one(block);
#endif
}

// Copies the `size` characters at `from` to `to` a block at a time: a copy of fixed
// size is one load and one store, not a call. The last block's store may run up to
// crlf_block - 1 bytes past to + size; its load reads past from + size only while that
// stays before `text_end`, and the characters short of a block by the text's end go
// one by one.
inline void copy_run(const char* from, std::size_t size, const char* text_end, char* to) {
    const char* const run_end = from + size;
    for (; from < run_end && text_end - from >= static_cast<std::ptrdiff_t>(crlf_block);
         from += crlf_block, to += crlf_block) {
        std::memcpy(to, from, crlf_block);
    }
    for (; from < run_end; ++from, ++to) {
        *to = *from;
    }
}

// Writes to `out`, which holds crlf_room(text.size()) bytes, the CR LF form of `text`,
// and returns its length, as to_crlf_one_by_one does. The newlines are found a block at
// a time by `mask_of`; each run of characters up to a newline is copied whole, a "\r"
// put after it, and the newline begins the next run. The characters short of a block
// at the text's end are looked at one by one.
template <std::uint32_t (*mask_of)(const char*)>
std::size_t to_crlf_by_blocks(std::span<const char> text, char* out) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* run = begin;  // the first character not yet copied
    char* to = out;
    const auto end_run_at = [&](const char* newline) {
        const auto size = static_cast<std::size_t>(newline - run);
        copy_run(run, size, end, to);
        to += size;
        *to++ = '\r';
        run = newline;
    };
    const char* block = begin;
    for (; end - block >= static_cast<std::ptrdiff_t>(crlf_block); block += crlf_block) {
        for (std::uint32_t mask = mask_of(block); mask != 0; mask &= mask - 1) {
            end_run_at(block + std::countr_zero(mask));
        }
    }
    for (; block < end; ++block) {
        if (*block == '\n') {
            end_run_at(block);
        }
    }
    const auto rest = static_cast<std::size_t>(end - run);
    copy_run(run, rest, end, to);
    return static_cast<std::size_t>(to + rest - out);
}

// The CR LF form as the program makes it (see to_crlf_by_blocks).
inline std::size_t to_crlf(std::span<const char> text, char* out) { return to_crlf_by_blocks<newline_mask>(text, out); }

}  // namespace martingale
