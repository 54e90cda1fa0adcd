#include "target_odds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace martingale::odds {
namespace {

// The levels a table may hold: two of 16 bytes each a level, 32 MB.
constexpr double largest_levels = 1e6;
// The levels the ring of W may pass and hold.
constexpr double largest_ring_walk = 3e7;
constexpr std::uint64_t largest_ring = std::uint64_t{1} << 21;

// W over the levels 0 .. top, handed to visit(u, log W(u)). W is carried as it is, in long
// double, over a ring of its last M levels, and the whole ring is scaled by 2^-8000 (exactly)
// whenever W passes 2^8000; each log W(u) is taken afresh from its own value, so rounding
// does not build up along the levels as it would in a running sum of logarithms.
template <class Visit>
void walk_scale(const series_odds& odds, std::uint64_t top, Visit visit) {
    const std::uint64_t reach = odds.span - 1;
    const std::uint64_t ring_size = std::min(reach, top) + 1;
    const long double q = odds.lost, s = odds.won;
    std::vector<long double> ring(ring_size);
    ring[0] = 1;
    long double offset = 0;  // log of the scale the ring is kept at
    constexpr int step = 8000;
    const long double log_step = step * std::log(2.0L);
    for (std::uint64_t u = 0;; ++u) {
        const long double here = ring[u % ring_size];
        visit(u, std::log(here) + offset);
        if (u == top) return;
        long double next = here;
        if (u >= reach) next -= q * ring[(u - reach) % ring_size];
        next /= s;
        ring[(u + 1) % ring_size] = next;
        if (next > std::ldexp(1.0L, step)) {
            for (long double& value : ring) value = std::ldexp(value, -step);
            offset += log_step;
        }
    }
}

}  // namespace

std::optional<target_answer> target_odds(const series_odds& odds, std::uint64_t bankroll, std::uint64_t target,
                                         double work_budget, double table_levels) {
    const std::uint64_t top = bankroll + target - 1;  // a
    const std::uint64_t reach = odds.span - 1;        // M - 1
    const std::uint64_t start = bankroll - 1;
    const double levels = static_cast<double>(top) + 1;
    if (levels * static_cast<double>(std::min<std::uint64_t>(reach, top + 1)) > work_budget ||
        levels > std::min(table_levels, largest_levels)) {
        // The chance alone, from the two levels it needs.
        if (levels > largest_ring_walk || std::min(reach, top) + 1 > largest_ring) return std::nullopt;
        long double at_start = 0, at_top = 0;
        walk_scale(odds, top, [&](std::uint64_t u, long double log_w) {
            if (u == start) at_start = log_w;
            if (u == top) at_top = log_w;
        });
        return target_answer{static_cast<double>(std::exp(at_start - at_top)), std::nullopt};
    }
    const long double q = odds.lost, s = odds.won;
    std::vector<long double> log_scale(top + 2);
    walk_scale(odds, top + 1, [&](std::uint64_t u, long double log_w) { log_scale[u] = log_w; });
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
