#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace plot_capital {

// Splits what a descriptor delivers into lines, reading it in fixed-size chunks and keeping
// only the chunk in hand, so memory stays the same whatever the input's length. A line longer
// than any progress line can be (max_line_length) is an error; an unfinished last line (no
// newline: what a stopped run leaves) is not given as a line but kept for a warning. A
// descriptor left non-blocking is waited on with poll() whenever it has nothing to give.
class line_reader {
public:
    static constexpr std::size_t max_line_length = 128;
    static constexpr std::size_t default_chunk_size = std::size_t{1} << 20;

    explicit line_reader(int fd, std::size_t chunk_size = default_chunk_size);

    // The next complete line without its '\n', or nothing at the end of the input. The view
    // stays valid until the next call. Throws chart_error on a read error or a line too long.
    std::optional<std::string_view> next();

    // The 1-based number of the line last given.
    std::uint64_t line_number() const { return line_number_; }

    // How many bytes of the input the lines given so far take, newlines included.
    std::uint64_t bytes_given() const { return bytes_read_ - (end_ - begin_); }

    // After next() has given nothing: the bytes after the last newline, empty if none.
    std::string_view unfinished_line() const;

private:
    bool fill();

    int fd_;
    std::size_t chunk_size_;
    std::vector<char> buffer_;  // chunk_size_ bytes read plus room for a carried line
    std::size_t begin_ = 0;     // start of the bytes not yet given
    std::size_t end_ = 0;       // end of the bytes read
    bool at_end_ = false;
    std::uint64_t line_number_ = 0;
    std::uint64_t bytes_read_ = 0;
};

}  // namespace plot_capital
