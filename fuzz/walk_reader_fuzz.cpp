// Fuzzes what plot-capital does with its input before charting: read_walk, which chains the
// line reader, the parser and the walk validator, checking on every input that what it
// accepts is what the program prints and that what it refuses is named by its line.
//
// The first byte chooses where the input claims to begin (--first-line), the size of the
// reader's chunks, so that lines straddle chunk boundaries, and the stride of the sample
// (--every); the rest is the input.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "plot_capital/reading/line_reader.h"
#include "plot_capital/reading/progress_line_parser.h"
#include "plot_capital/reading/stride_losses.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/reading/walk_reader.h"
#include "plot_capital/reading/walk_validator.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/vocabulary/progress_line.h"

namespace plot_capital {
namespace {

constexpr std::array<std::int64_t, 4> first_lines{1, 214'748, 1'074'791'488, max_first_line - 1};
constexpr std::array<std::size_t, 4> chunk_sizes{line_reader::default_chunk_size, 1, 7, 64};
// Every line, a short stride, ten thousand periods a line, and the longest stride, which
// reaches the last line the chart places within nine lines.
constexpr std::array<std::int64_t, 4> strides{1, 7, 1'074'791'487, max_every};

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

std::int32_t low_bits(std::int64_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)));
}

// The input in a file of its own, read from the start.
int input_file(std::string_view bytes) {
    const int fd = memfd_create("walk-input", MFD_CLOEXEC);
    require(fd >= 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        require(n > 0);
        done += static_cast<std::size_t>(n);
    }
    require(lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

// Each point the validator gives is the line it was given, unwrapped: in its place, its counters
// the printed ones modulo 2^32, as many more losses than the point before as this generator
// loses over the series between them, and the first within this generator's bounds.
void check_point(const walk_point& point, const progress_line& line, const std::optional<walk_point>& previous,
                 std::int64_t stream_line) {
    require(point.stream_line == stream_line);
    require(point.series_played == report_interval * stream_line + 1);
    require(low_bits(point.series_played - 1) == line.series_number);
    require(low_bits(point.losses) == line.losses);
    require(low_bits(point.series_played - point.losses) == line.wins);
    require(point.capital == point.series_played - (lost_series_units + 1) * point.losses);
    require(low_bits(point.capital) == line.capital);
    require(point.losses >= 0 && point.losses <= point.series_played);
    if (previous) {
        const loss_range possible = stride_losses(point.series_played - previous->series_played);
        require(point.losses - previous->losses >= possible.fewest && point.losses - previous->losses <= possible.most);
    } else {
        const std::int64_t deviation = point.losses - period_rate_losses(point.series_played);
        require(deviation >= lowest_loss_deviation && deviation <= highest_loss_deviation);
    }
}

// Checks each point read_walk gives against the input line it came from: that line, but for
// a '\r' at its end, is the program's way of printing the point's counters, and the point is
// that line unwrapped (check_point).
class checked_walk final : public walk_sink {
public:
    checked_walk(std::string_view input, std::int64_t first_line, std::int64_t every)
        : input_(input), first_line_(first_line), every_(every) {}

    void add(const walk_point& point) override {
        const auto newline = input_.find('\n', consumed_);
        require(newline != std::string_view::npos);
        std::string_view text = input_.substr(consumed_, newline - consumed_);
        require(text.size() <= line_reader::max_line_length);
        consumed_ = newline + 1;
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        const progress_line line{low_bits(point.series_played - 1), low_bits(point.series_played - point.losses),
                                 low_bits(point.losses), low_bits(point.capital)};
        std::ostringstream printed;
        martingale::insert_progress_line(printed, line);
        require(printed.str() == std::string(text) + "\n");
        check_point(point, line, previous_, first_line_ + every_ * static_cast<std::int64_t>(lines_));
        previous_ = point;
        ++lines_;
    }

    std::uint64_t lines() const { return lines_; }
    std::size_t consumed() const { return consumed_; }

private:
    std::string_view input_;
    std::int64_t first_line_;
    std::int64_t every_;
    std::size_t consumed_ = 0;
    std::uint64_t lines_ = 0;
    std::optional<walk_point> previous_;
};

void fuzz_one(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    const auto choice = static_cast<unsigned char>(bytes[0]);
    const std::int64_t first_line = first_lines[choice & 3u];
    const std::int64_t every = strides[(choice >> 6) & 3u];
    bytes.remove_prefix(1);
    const int fd = input_file(bytes);
    checked_walk walk{bytes, first_line, every};
    try {
        const std::string unfinished =
            read_walk(fd, "input", {first_line, every}, walk, nullptr, chunk_sizes[(choice >> 2) & 3u]);
        // Every line was taken, and what follows the last newline is kept whole for the warning.
        require(bytes.find('\n', walk.consumed()) == std::string_view::npos);
        require(unfinished == bytes.substr(walk.consumed()));
    } catch (const chart_error& error) {
        // A refused line is named after the input: the line after the last one taken.
        const std::string message = error.what();
        require(message.starts_with("input:" + std::to_string(walk.lines() + 1) + ": "));
    }
    close(fd);
}

}  // namespace
}  // namespace plot_capital

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plot_capital::fuzz_one({reinterpret_cast<const char*>(data), size});
    return 0;
}
