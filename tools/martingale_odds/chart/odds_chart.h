#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "martingale_odds/answering/answering.h"
#include "martingale_odds/command_line/odds_request.h"
#include "plot_capital/vocabulary/chart_format.h"
#include "plot_capital/vocabulary/gnuplot_script.h"

namespace martingale::odds {

// What is wrong with the chart `asked` wants, checked before any work: its file must be named
// .png, .svg or .pdf (the format follows the name); one rule set needs a bankroll and no
// target (the chart is of the chance of not yet being ruined); a sweep needs a bankroll and a
// horizon (it draws the ruin within the horizon against the swept value). Empty when nothing.
std::string chart_fault(const odds_request& asked);

// The chart's format, from its file's name; the request must have passed chart_fault().
plot_capital::chart_format chart_format_of(const odds_request& asked);

// The last series the chart of one rule set reaches: the horizon, or else where the exact
// answers put 99% of players ruined (at least 100 series), or 10^6 series when they do not.
std::uint64_t chart_last_series(const table_rules& rules);

// The chart and its title: for one rule set, the exact chance of still playing after t series
// on a logarithmic axis of t, the players' estimate in its 95% band when they were played,
// and the median and this generator's path marked; for a sweep, the ruin within the horizon
// against the swept value, a line for each combination of the other lists. A refusal when
// an exact chance cannot be given.
struct odds_chart {
    plot_capital::gnuplot_script script;
    std::string title;
};
std::variant<odds_chart, refusal> odds_chart_of(const odds_request& asked, const answered& answers,
                                                const std::vector<std::uint64_t>& chart_series,
                                                plot_capital::chart_format format);

}  // namespace martingale::odds
