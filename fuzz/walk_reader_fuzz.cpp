// Fuzzes what plot-capital does with its input before charting: the line reader, the parser
// and the walk validator, as read_walk chains them, checking on every input that what they
// accept is what the program prints and that what they refuse is named by its line.
//
// The first byte chooses where the input claims to begin (--first-line) and the size of the
// reader's chunks, so that lines straddle chunk boundaries; the rest is the input.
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

#include "reporting/progress_line.h"
#include "tools/plot_capital/chart_error.h"
#include "tools/plot_capital/line_reader.h"
#include "tools/plot_capital/progress_line_parser.h"
#include "tools/plot_capital/walk_constants.h"
#include "tools/plot_capital/walk_validator.h"

namespace plot_capital {
namespace {

constexpr std::array<std::int64_t, 4> first_lines{1, 214'748, 1'074'791'488, walk_validator::max_first_line - 1};
constexpr std::array<std::size_t, 4> chunk_sizes{line_reader::default_chunk_size, 1, 7, 64};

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
// the printed ones modulo 2^32, at most report_interval more losses than the point before, and
// the first within this generator's bounds.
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
        require(point.losses - previous->losses >= 0 && point.losses - previous->losses <= report_interval);
    } else {
        const std::int64_t deviation = point.losses - period_rate_losses(point.series_played);
        require(deviation >= lowest_loss_deviation && deviation <= highest_loss_deviation);
    }
}

void fuzz_one(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    const auto choice = static_cast<unsigned char>(bytes[0]);
    const std::int64_t first_line = first_lines[choice & 3u];
    bytes.remove_prefix(1);
    const int fd = input_file(bytes);
    line_reader lines{fd, chunk_sizes[(choice >> 2) & 3u]};
    walk_validator validator{first_line};
    std::optional<walk_point> previous;
    std::size_t consumed = 0;
    try {
        for (;;) {
            const auto text = lines.next();
            if (!text) {
                // What follows the last newline is kept whole for the warning.
                require(lines.unfinished_line() == bytes.substr(consumed));
                break;
            }
            require(text->size() <= line_reader::max_line_length);
            require(bytes.substr(consumed, text->size() + 1) == std::string(*text) + "\n");
            consumed += text->size() + 1;
            const auto parsed = parse_progress_line(*text);
            if (!parsed) {
                break;
            }
            // A line the parser takes is the program's way of printing its numbers, but for
            // a '\r' at its end.
            std::ostringstream printed;
            martingale::insert_progress_line(printed, *parsed);
            const std::string_view without_cr = text->substr(0, text->size() - (text->ends_with('\r') ? 1 : 0));
            require(printed.str() == std::string(without_cr) + "\n");
            const walk_point point = validator.accept(*parsed, *text, lines.line_number());
            check_point(point, *parsed, previous, first_line + static_cast<std::int64_t>(lines.line_number()) - 1);
            previous = point;
        }
    } catch (const chart_error& error) {
        // A refused line is named: "line N" where N is the line the reader was at or the next.
        const std::string message = error.what();
        const std::string at = "line " + std::to_string(lines.line_number());
        const std::string next = "line " + std::to_string(lines.line_number() + 1);
        require(message.starts_with(at + ":") || message.starts_with(at + " ") || message.starts_with(next + " "));
    }
    close(fd);
}

}  // namespace
}  // namespace plot_capital

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plot_capital::fuzz_one({reinterpret_cast<const char*>(data), size});
    return 0;
}
