#include "plot_capital/reading/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/posix/read_loop.h"

namespace plot_capital {

line_reader::line_reader(int fd, std::size_t chunk_size)
    : fd_(fd), chunk_size_(chunk_size), buffer_(chunk_size + max_line_length) {}

std::optional<std::string_view> line_reader::next() {
    for (;;) {
        const char* begin = buffer_.data() + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - begin_));
        if (newline != nullptr) {
            const auto length = static_cast<std::size_t>(newline - begin);
            ++line_number_;
            if (length > max_line_length) {
                throw not_a_progress_line(line_number_, {begin, length});
            }
            begin_ += length + 1;
            return std::string_view{begin, length};
        }
        if (end_ - begin_ > max_line_length) {
            throw not_a_progress_line(line_number_ + 1, {begin, end_ - begin_});
        }
        if (at_end_ || !fill()) {
            return std::nullopt;
        }
    }
}

std::string_view line_reader::unfinished_line() const { return {buffer_.data() + begin_, end_ - begin_}; }

// Moves the start of a line not yet complete (at most max_line_length bytes) to the front and
// reads one more chunk after it. Returns false at the end of the input.
bool line_reader::fill() {
    const std::size_t carried = end_ - begin_;
    std::memmove(buffer_.data(), buffer_.data() + begin_, carried);
    begin_ = 0;
    end_ = carried;
    // A descriptor left non-blocking by whoever started the tool is waited for.
    const martingale::read_result got = martingale::read_some(fd_, {buffer_.data() + end_, chunk_size_});
    if (got.error != 0) {
        throw input_error(std::nullopt, std::string("cannot read: ") + std::strerror(got.error));
    }
    if (got.count == 0) {
        at_end_ = true;
        return false;
    }
    end_ += got.count;
    bytes_read_ += got.count;
    return true;
}

}  // namespace plot_capital
