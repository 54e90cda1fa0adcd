#include "ladder_heights.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "aged_window_sum.h"

namespace martingale::odds {
namespace {

constexpr std::uint64_t largest_heights = (std::uint64_t{1} << 20) - 1;

// The series' chances in long double with s + q = 1 to its last bit: the ladder heights' law
// sums to 1 only as far as that holds, and a renewal over 10^9 levels multiplies the error.
struct chances {
    long double lost, won;
};
chances chances_of(const series_odds& odds) {
    const long double lost = odds.lost;
    return {lost, 1 - lost};
}

// The root of eta = s + q eta^M below 1, by bisection on f(eta) = s + q eta^M - eta, which is
// positive at 0, negative between its two roots and convex.
long double falling_chance(const series_odds& odds) {
    if (odds.against_player <= 0) return 1;
    const auto [q, s] = chances_of(odds);
    const long double span = static_cast<long double>(odds.span);
    long double low = 0;
    // f is least where q M eta^(M-1) = 1; the root sought is below that point.
    long double high = std::pow(1 / (q * span), 1 / (span - 1));
    for (int i = 0; i < 200; ++i) {
        const long double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (s + q * std::pow(middle, span) - middle > 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

// When the game favours the player, u(x) falls as gamma^x at length, where 1/gamma = z > 1
// solves (q/s) sum over h in [1, M-1] of z^h = 1 (the renewal equation of the defective
// heights); by bisection, the sum increasing in z.
long double decay_of_renewal(const series_odds& odds) {
    const auto [q, s] = chances_of(odds);
    const long double ratio = q / s, tallest = static_cast<long double>(odds.span - 1);
    const auto sum = [&](long double z) { return ratio * z * std::expm1(tallest * std::log(z)) / (z - 1); };
    long double low = 1, high = 1 / ratio + 1;  // sum(high) > ratio * high > 1
    for (int i = 0; i < 300; ++i) {
        const long double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (sum(middle) < 1 ? low : high) = middle;
    }
    return 1 / ((low + high) / 2);
}

}  // namespace

std::optional<ruin_by_ladders> ruin_ever(const series_odds& odds, std::uint64_t bankroll, double work_budget) {
    const std::uint64_t span = odds.span;
    const std::uint64_t tallest = span - 1;
    const std::uint64_t heights = std::min(tallest, bankroll);  // the heights the bankroll tells apart
    // The tables below hold every height the bankroll tells apart: at most 2^20 - 1 of them
    // (40 MB), 20 bets a series.
    if (static_cast<double>(tallest) > work_budget || heights > largest_heights) return std::nullopt;
    // The renewal below runs to the bankroll or settles, which takes at least two rings.
    if (static_cast<double>(std::min(bankroll, 2 * heights + 2)) > work_budget) return std::nullopt;
    const long double eta = falling_chance(odds);
    const auto [lost, won] = chances_of(odds);
    const long double ratio = lost / won;
    // height[h] = P(H = h) for h <= heights; at_least[h] = P(H >= h) and moment[h] = the sum
    // over heights h' >= h of h' P(H = h'), both including the heights above `heights`.
    std::vector<double> height(heights + 2, 0), at_least(heights + 2, 0), moment(heights + 2, 0);
    long double above = 0, above_moment = 0;
    for (std::uint64_t h = tallest; h >= 1; --h) {
        const long double chance = ratio * std::pow(eta, static_cast<long double>(span - h));
        if (h <= heights) {
            height[h] = static_cast<double>(chance);
        } else {
            above += chance;
            above_moment += static_cast<long double>(h) * chance;
        }
    }
    at_least[heights + 1] = static_cast<double>(above);
    moment[heights + 1] = static_cast<double>(above_moment);
    for (std::uint64_t h = heights; h >= 1; --h) {
        at_least[h] = at_least[h + 1] + height[h];
        moment[h] = moment[h + 1] + static_cast<double>(h) * height[h];
    }
    // The renewal measure u(x) = P(some maximum of Y equals x), kept for the last `heights`
    // levels in a ring. It settles into a geometric sequence u(x+1) = gamma u(x) (gamma = 1
    // when ruin is certain) as the other roots of its recurrence die away; once the ratio
    // has held to 2^-50 over a whole ring, the rest is that sequence, with gamma from its
    // equation.
    const std::uint64_t ring_size = heights + 1;
    std::vector<long double> ring(ring_size, 0);
    const auto at = [&](std::uint64_t x) -> long double& { return ring[x % ring_size]; };
    // u(x) = sum over h of (q/s) eta^(M-h) u(x-h) = (q/s) eta^M * sum of eta^-h u(x-h): a sum
    // over the last `heights` levels, each weighted by (1/eta)^age.
    const long double growth = 1 / eta;
    if (static_cast<long double>(heights) * std::log(growth) > 10000) return std::nullopt;
    aged_window_sum window(heights, growth);
    const long double factor = ratio * std::pow(eta, static_cast<long double>(span));
    at(0) = 1;
    window.push(1);
    // Settled: u(x) = stationary gamma^x to 2^-45 over two whole rings, with gamma from its
    // equation (1 when ruin is certain, with stationary u = 1/E[H] as renewal theory has it).
    const bool certain = odds.against_player > 0;
    const long double gamma = certain ? 1 : decay_of_renewal(odds);
    const long double log_gamma = std::log(gamma);
    const long double mean_height = moment[1];
    std::uint64_t settled_at = 0, steady_run = 0;
    long double settled_log = 0, run_log = 0;  // log(u(x) / gamma^x) where settled, where the run began
    for (std::uint64_t x = 1; x < bankroll; ++x) {
        const long double u = factor * window.sum();
        at(x) = u;
        window.push(u);
        if (static_cast<double>(x) > work_budget) return std::nullopt;
        if (x <= heights || u <= 0) continue;
        const long double log_scaled = certain ? 0 : std::log(u) - static_cast<long double>(x) * log_gamma;
        const long double off = certain ? std::fabs(u * mean_height - 1) : std::fabs(log_scaled - run_log);
        if (steady_run > 0 && off <= 0x1p-45L) {
            if (++steady_run >= 2 * ring_size) {
                settled_at = x;
                settled_log = certain ? -std::log(mean_height) : log_scaled;
                break;
            }
        } else {
            steady_run = 1;
            run_log = log_scaled;
        }
    }
    const std::uint64_t known = settled_at ? settled_at : bankroll - 1;  // u computed up to here
    const std::uint64_t first = bankroll > heights ? bankroll - heights : 0;
    long double ever = 0, drop = 0;
    for (std::uint64_t level = first; level < bankroll; ++level) {
        const long double u =
            level <= known ? at(level) : std::exp(settled_log + static_cast<long double>(level) * log_gamma);
        const std::uint64_t need = bankroll - level;  // the least height that reaches the bankroll
        ever += u * at_least[need];
        // E[x + H; H >= need] at x = level.
        drop += u * (static_cast<long double>(level) * at_least[need] + moment[need]);
    }
    return ruin_by_ladders{static_cast<double>(ever), static_cast<double>(drop)};
}

}  // namespace martingale::odds
