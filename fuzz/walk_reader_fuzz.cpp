// Fuzzes what plot-capital does with its input before charting: read_walk, which chains the
// line reader, the parser and the walk validator, checking on every input that what it
// accepts is what the program prints, that what it refuses is named by its line, and that
// it takes a line of the program's form exactly when the walk's rules allow it there. The
// rules are this target's own, written plainly below, with none of the validator's helpers,
// so that a fault in those shows here.
//
// The first byte chooses where the input claims to begin (--first-line), the size of the
// reader's chunks, so that lines straddle chunk boundaries, and the stride of the sample
// (--every); the rest is the input.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "plot_capital/reading/line_reader.h"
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

__extension__ using wide = __int128;

// The lost series the program's counter shows after `series` series at the generator's
// rate: floor(series * period_losses / period_series), in 128 bits.
std::int64_t rate_losses(std::int64_t series) {
    return static_cast<std::int64_t>(wide{series} * period_losses / period_series);
}

struct count_range {
    std::int64_t fewest;
    std::int64_t most;
};

// The lost series over a run of `series` consecutive series, from wherever it starts. The
// running count stays within lowest_loss_deviation to highest_loss_deviation of the rate at
// both ends of a run, and the rate's counts at its ends differ by the rate's count over the
// run or one more; so a run shorter than a period loses that, give or take the deviations'
// spread, and never fewer than none nor more than all. The series repeat every period: whole
// periods lose period_losses each, and the rest of a run and the rest of its period after it
// lose period_losses together.
count_range run_losses(std::int64_t series) {
    const std::int64_t spread = highest_loss_deviation - lowest_loss_deviation;
    const auto within_a_period = [&](std::int64_t run) {
        return count_range{std::max<std::int64_t>(0, rate_losses(run) - spread),
                           std::min(run, rate_losses(run) + 1 + spread)};
    };
    const std::int64_t periods = series / period_series;
    const std::int64_t rest = series % period_series;
    const count_range run = within_a_period(rest);
    const count_range after = within_a_period(period_series - rest);
    // And no more than most_series_without_a_loss series in a row go without a loss.
    const std::int64_t at_least = rest / (most_series_without_a_loss + 1);
    return {periods * period_losses + std::max({run.fewest, period_losses - after.most, at_least}),
            periods * period_losses + std::min(run.most, period_losses - after.fewest)};
}

std::uint32_t bits(std::int64_t count) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)); }

// The point that `line` is as line `stream_line` of the program's output after `previous`,
// by the walk's rules: the series number of that line, wins and losses that add up to the
// series played and the capital they make, all modulo 2^32, and a count of lost series with
// the printed low bits that this generator can show there: near its rate at its place, and
// for a line after another a run's losses on from the point before too. None where the
// program never prints the line there.
std::optional<walk_point> rules_point(const progress_line& line, std::int64_t stream_line,
                                      const std::optional<walk_point>& previous) {
    if (stream_line > max_stream_line) {
        return std::nullopt;
    }
    const std::int64_t series_played = report_interval * stream_line + 1;
    const auto printed = [](std::int32_t counter) { return static_cast<std::uint32_t>(counter); };
    if (bits(series_played - 1) != printed(line.series_number) ||
        printed(line.wins) + printed(line.losses) != bits(series_played) ||
        printed(line.capital) != printed(line.wins) - lost_series_units * printed(line.losses)) {
        return std::nullopt;
    }
    std::int64_t fewest = 0;
    std::int64_t most = 0;
    // Every line's count stays near the rate at its place; a line after another is a run's
    // losses on from the point before as well.
    fewest = rate_losses(series_played) + lowest_loss_deviation;
    most = rate_losses(series_played) + highest_loss_deviation;
    if (previous) {
        const count_range run = run_losses(series_played - previous->series_played);
        fewest = std::max(fewest, previous->losses + run.fewest);
        most = std::min(most, previous->losses + run.most);
    }
    fewest = std::max<std::int64_t>(fewest, 0);
    most = std::min(most, series_played);
    // The range is far narrower than 2^32: the first count from its start with the printed
    // low bits is the only one it can hold.
    const std::int64_t losses = fewest + std::int64_t{printed(line.losses) - bits(fewest)};
    if (losses > most) {
        return std::nullopt;
    }
    return walk_point{stream_line, series_played, losses, series_played - (lost_series_units + 1) * losses};
}

// `text` read as the program prints a line, and only if it is printed so exactly.
std::optional<progress_line> program_form(std::string_view text) {
    progress_line line;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto number = [&](std::string_view label, std::int32_t& value) {
        if (static_cast<std::size_t>(end - at) < label.size() || std::string_view(at, label.size()) != label) {
            return false;
        }
        const auto [after, error] = std::from_chars(at + label.size(), end, value);
        at = after;
        return error == std::errc{};
    };
    if (!number(martingale::series_number_label, line.series_number) || !number(martingale::wins_label, line.wins) ||
        !number(martingale::losses_label, line.losses) || !number(martingale::capital_label, line.capital) ||
        at != end) {
        return std::nullopt;
    }
    std::ostringstream printed;
    martingale::insert_progress_line(printed, line);
    if (printed.str() != std::string(text) + "\n") {
        return std::nullopt;
    }
    return line;
}

// Checks each point read_walk gives against the input line it came from: that line, but for
// a '\r' at its end, is the program's way of printing the point's counters, and the point is
// the one the walk's rules make of that line (rules_point).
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
        const std::optional<progress_line> line = program_form(text);
        require(line.has_value());
        const std::optional<walk_point> expected = rules_point(*line, next_stream_line(), previous_);
        require(expected.has_value() && point == *expected);
        previous_ = point;
        ++lines_;
    }

    // Called once the walk is refused: the line it stopped at, when it is a whole line of the
    // program's form, is one the rules do not allow there.
    void check_refused() const {
        const auto newline = input_.find('\n', consumed_);
        if (newline == std::string_view::npos) {
            return;
        }
        std::string_view text = input_.substr(consumed_, newline - consumed_);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        if (const std::optional<progress_line> line = program_form(text)) {
            require(!rules_point(*line, next_stream_line(), previous_));
        }
    }

    std::uint64_t lines() const { return lines_; }
    std::int64_t next_stream_line() const { return first_line_ + every_ * static_cast<std::int64_t>(lines_); }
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
        walk.check_refused();
    }
    close(fd);
}

}  // namespace
}  // namespace plot_capital

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plot_capital::fuzz_one({reinterpret_cast<const char*>(data), size});
    return 0;
}
