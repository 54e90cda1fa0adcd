#include "target_odds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace martingale::odds {
namespace {

// The levels a table may hold: two of 16 bytes each a level, 32 MB.
constexpr double largest_levels = 1e6;

}  // namespace

std::optional<target_answer> target_odds(const series_odds& odds, std::uint64_t bankroll, std::uint64_t target,
                                         double work_budget) {
    const std::uint64_t top = bankroll + target - 1;  // a
    const std::uint64_t reach = odds.span - 1;        // M - 1
    const double levels = static_cast<double>(top) + 1;
    if (levels * static_cast<double>(std::min<std::uint64_t>(reach, top + 1)) > work_budget || levels > largest_levels)
        return std::nullopt;
    const long double q = odds.lost, s = odds.won, log_s = std::log(s);
    std::vector<long double> log_scale(top + 2);
    log_scale[0] = 0;
    for (std::uint64_t u = 0; u <= top; ++u) {
        long double next = log_scale[u] - log_s;
        if (u >= reach) next += std::log1p(-q * std::exp(log_scale[u - reach] - log_scale[u]));
        log_scale[u + 1] = next;
    }
    const std::uint64_t start = bankroll - 1;
    target_answer answer;
    answer.target_first = static_cast<double>(std::exp(log_scale[start] - log_scale[top]));
    // phi(v) for v in [0, a - 1].
    std::vector<long double> phi(top);
    for (std::uint64_t v = 0; v < top; ++v) {
        if (v < reach) {
            phi[v] = 1;
            continue;
        }
        long double climb = 0;
        const long double low = log_scale[v - reach];
        for (std::uint64_t w = v - reach; w < v; ++w) climb += std::exp(low - log_scale[w]) * phi[w];
        phi[v] = (1 + q * climb) / (s * std::exp(log_scale[v + 1] - log_scale[v]));
    }
    long double mean = 0;
    for (std::uint64_t v = start; v < top; ++v) mean += std::exp(log_scale[start] - log_scale[v]) * phi[v];
    answer.mean_series_to_end = static_cast<double>(mean);
    return answer;
}

std::optional<double> ruin_before_target_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t target,
                                                std::uint64_t horizon, double work_budget) {
    const std::uint64_t levels = bankroll + target - 1;  // the living levels 0 .. a - 1
    if (static_cast<double>(levels) * static_cast<double>(horizon) > work_budget ||
        static_cast<double>(levels) > largest_levels)
        return std::nullopt;
    const std::uint64_t reach = odds.span - 1;
    std::vector<double> now(levels, 0), next(levels, 0);
    now[bankroll - 1] = 1;
    double ruined = 0;
    for (std::uint64_t t = 0; t < horizon; ++t) {
        std::fill(next.begin(), next.end(), 0.0);
        for (std::uint64_t u = 0; u < levels; ++u) {
            const double here = now[u];
            if (here == 0) continue;
            if (u + 1 < levels) next[u + 1] += here * odds.won;  // at a the target is reached
            if (u >= reach)
                next[u - reach] += here * odds.lost;
            else
                ruined += here * odds.lost;
        }
        std::swap(now, next);
    }
    return ruined;
}

}  // namespace martingale::odds
