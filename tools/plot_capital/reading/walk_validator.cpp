#include "plot_capital/reading/walk_validator.h"

#include <algorithm>
#include <string>

#include "plot_capital/reading/first_line_hint.h"
#include "plot_capital/reading/period_bounds.h"
#include "plot_capital/reading/stride_losses.h"
#include "plot_capital/reading/walk_constants.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

// A counter's 32-bit pattern, on which the program's additions wrap.
constexpr std::uint32_t bits(std::int32_t counter) { return static_cast<std::uint32_t>(counter); }

// What the program prints for a count that has grown to `count`: its low 32 bits, signed.
constexpr std::int32_t printed(std::int64_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count)));
}

[[noreturn]] void reject(std::uint64_t input_line, const std::string& reason, std::string_view text) {
    throw input_error(input_line, reason + ": " + quoted_line(text));
}

// Why a first line whose lost series this generator never shows at its place is refused, in
// the counts a reader can check against the program's lines: how many series the generator
// has lost by then (never fewer than 0), and, once the 32-bit counter has wrapped, what the
// program prints for them.
std::string first_line_misplaced(std::int32_t printed_losses, std::int64_t stream_line, std::int64_t series_played) {
    const std::int64_t expected = period_rate_losses(series_played);
    const std::int64_t fewest = std::max<std::int64_t>(0, expected + lowest_loss_deviation);
    const std::int64_t most = expected + highest_loss_deviation;
    std::string reason = "lost series " + std::to_string(printed_losses) + ", but by line " +
                         std::to_string(stream_line) + " of the program's output this generator has lost from " +
                         std::to_string(fewest) + " to " + std::to_string(most) + " series";
    if (printed(fewest) != fewest || printed(most) != most) {
        reason += " (printed as " + std::to_string(printed(fewest)) + " to " + std::to_string(printed(most)) +
                  ": the counter wraps at 32 bits)";
    }
    return reason + "; --first-line says which line of the program's output the input begins with";
}

// Why a line whose lost series, unwrapped from the steps before it, this generator never
// shows at its place is refused.
std::string strayed_from_the_rate(std::int64_t losses, std::int64_t series_played) {
    const std::int64_t expected = period_rate_losses(series_played);
    return std::to_string(losses) + " series lost in all after " + std::to_string(series_played) +
           " series, where this generator has lost from " +
           std::to_string(std::max<std::int64_t>(0, expected + lowest_loss_deviation)) + " to " +
           std::to_string(expected + highest_loss_deviation) + ", so it is not a line of the program";
}

// What to try for a first line that is not at the place given: the line it can be, when its
// series number tells.
std::string first_line_advice(const progress_line& line) {
    if (const auto place = first_line_of(line)) {
        return "did you mean --first-line " + std::to_string(*place) + "?";
    }
    return "--first-line says which line the input begins with";
}

}  // namespace

walk_validator::walk_validator(std::int64_t first_stream_line, std::int64_t every)
    : next_stream_line_(first_stream_line), every_(every) {}

walk_point walk_validator::accept(const progress_line& line, std::string_view text, std::uint64_t input_line) {
    if (next_stream_line_ > max_stream_line) {
        reject(input_line,
               "line " + std::to_string(next_stream_line_) +
                   " of the program's output is past the last the chart places, " + std::to_string(max_stream_line),
               text);
    }
    const std::int64_t series_number = report_interval * next_stream_line_;
    if (line.series_number != printed(series_number)) {
        if (!previous_) {
            reject(input_line,
                   "series number " + std::to_string(line.series_number) + " where line " +
                       std::to_string(next_stream_line_) + " of the program's output has " +
                       std::to_string(printed(series_number)) + " (" + first_line_advice(line) + ")",
                   text);
        }
        reject(input_line,
               "series number " + std::to_string(line.series_number) + " does not follow " +
                   std::to_string(printed(series_number - report_interval * every_)) + " (expected " +
                   std::to_string(printed(series_number)) +
                   (every_ == 1 ? std::string() : ", " + std::to_string(every_) + " lines on") + ")",
               text);
    }
    if (bits(line.wins) + bits(line.losses) != bits(line.series_number) + 1) {
        reject(input_line, "wins + losses is not series number + 1, so it is not a line of the program", text);
    }
    if (bits(line.capital) != bits(line.wins) - lost_series_units * bits(line.losses)) {
        reject(input_line,
               "capital is not wins - " + std::to_string(lost_series_units) +
                   " x losses, so it is not a line of the program",
               text);
    }
    const std::int64_t series_played = series_number + 1;
    std::int64_t losses = first_losses(bits(line.losses), series_played);
    if (previous_) {
        // The step is known from its low 32 bits: it lies in a range far narrower than 2^31.
        const std::int64_t series = series_played - previous_->series_played;
        const loss_range possible = stride_losses(series);
        const std::int64_t step = nearest_count(bits(line.losses) - bits(printed(previous_->losses)),
                                                possible.fewest + (possible.most - possible.fewest) / 2);
        if (step < possible.fewest || step > possible.most) {
            reject(input_line,
                   "lost series went from " + std::to_string(printed(previous_->losses)) + " to " +
                       std::to_string(line.losses) + " in " + std::to_string(series) +
                       " series, where this generator loses from " + std::to_string(possible.fewest) + " to " +
                       std::to_string(possible.most) + ", so it is not a line of the program",
                   text);
        }
        losses = previous_->losses + step;
    }
    // Only a first line can be below 0: later ones add steps of 0 or more to it.
    if (losses < 0) {
        reject(input_line,
               "lost series " + std::to_string(line.losses) + " is below 0, so it is not a line of the program", text);
    }
    // Only a first line near series 0 can get here, and there no counter has wrapped: the
    // printed count is the count.
    if (losses > series_played) {
        reject(input_line,
               "lost series " + std::to_string(line.losses) + " are more than the " + std::to_string(series_played) +
                   " series played, so it is not a line of the program",
               text);
    }
    if (!previous_ && !within_period_bounds(losses, series_played)) {
        reject(input_line, first_line_misplaced(line.losses, next_stream_line_, series_played), text);
    }
    // Steps each within a stride's range can still carry the count, line by line, where this
    // generator never takes it: every line is held to the bounds of its place.
    if (previous_ && !within_period_bounds(losses, series_played)) {
        reject(input_line, strayed_from_the_rate(losses, series_played), text);
    }
    const walk_point point{next_stream_line_, series_played, losses, series_played - (lost_series_units + 1) * losses};
    previous_ = point;
    next_stream_line_ += every_;
    return point;
}

}  // namespace plot_capital
