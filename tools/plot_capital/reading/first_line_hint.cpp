#include "plot_capital/reading/first_line_hint.h"

#include "plot_capital/reading/period_bounds.h"
#include "plot_capital/reading/walk_constants.h"

namespace plot_capital {

namespace {

constexpr std::uint32_t odd_part = 625;  // report_interval / 16
static_assert(report_interval == 16 * odd_part);

// The inverse of an odd number modulo 2^32, by Newton's steps: each doubles the bits that
// are right, from the three that a itself gets right.
constexpr std::uint32_t inverse_modulo_2_to_32(std::uint32_t a) {
    std::uint32_t x = a;
    for (int step = 0; step < 4; ++step) {
        x *= 2 - a * x;
    }
    return x;
}
static_assert(odd_part * inverse_modulo_2_to_32(odd_part) == 1);

}  // namespace

std::optional<std::int64_t> first_line_of(const progress_line& line) {
    const auto printed = static_cast<std::uint32_t>(line.series_number);
    if (printed % 16 != 0) {
        return std::nullopt;
    }
    // 10000 k = printed modulo 2^32, so 625 k = printed / 16 modulo 2^28.
    const std::uint32_t mask = static_cast<std::uint32_t>(lines_told_by_series_number - 1);
    std::int64_t k = (printed / 16 * inverse_modulo_2_to_32(odd_part)) & mask;
    if (k == 0) {
        k = lines_told_by_series_number;
    }
    const std::int64_t series_played = report_interval * k + 1;
    if (!within_period_bounds(first_losses(static_cast<std::uint32_t>(line.losses), series_played), series_played)) {
        return std::nullopt;
    }
    return k;
}

}  // namespace plot_capital
