/*
 * Compares the first 8 and last 12 bytes of an open file with the fixed bytes that begin and end a
 * PNG; what lies between is not read.
 */
#include "tools/plot_capital/whole_png.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace plot_capital {

namespace {

constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The last chunk of every PNG: length 0, type "IEND", then the chunk's CRC.
constexpr std::array<unsigned char, 12> end_chunk{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

// `size` must be at most 16, the room in `found`. A short read counts as a mismatch, and pread()
// leaves the descriptor's file offset unmoved.
bool holds_at(int fd, off_t offset, const unsigned char* expected, std::size_t size) {
    std::array<unsigned char, 16> found{};
    return pread(fd, found.data(), size, offset) == static_cast<ssize_t>(size) &&
           std::memcmp(found.data(), expected, size) == 0;
}

}  // namespace

bool is_whole_png(int fd) {
    struct stat status {};
    // Below 8 + 12 = 20 bytes the two marks would overlap or the tail's offset would be negative.
    if (fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(signature.size() + end_chunk.size())) {
        return false;
    }
    return holds_at(fd, 0, signature.data(), signature.size()) &&
           holds_at(fd, status.st_size - static_cast<off_t>(end_chunk.size()), end_chunk.data(), end_chunk.size());
}

}  // namespace plot_capital
