#include "ladder_heights.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace martingale::odds {
namespace {

constexpr std::uint64_t largest_heights = (std::uint64_t{1} << 20) - 1;

// The root of eta = s + q eta^M below 1, by bisection on f(eta) = s + q eta^M - eta, which is
// positive at 0, negative between its two roots and convex.
long double falling_chance(const series_odds& odds) {
    if (odds.against_player <= 0) return 1;
    const long double s = odds.won, q = odds.lost, span = static_cast<long double>(odds.span);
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

}  // namespace

std::optional<ruin_by_ladders> ruin_ever(const series_odds& odds, std::uint64_t bankroll, double work_budget) {
    const std::uint64_t span = odds.span;
    const std::uint64_t tallest = span - 1;
    const std::uint64_t heights = std::min(tallest, bankroll);  // the heights the bankroll tells apart
    // The tables below hold every height the bankroll tells apart: at most 2^20 - 1 of them
    // (40 MB), 20 bets a series.
    if (static_cast<double>(tallest) > work_budget || heights > largest_heights) return std::nullopt;
    const long double eta = falling_chance(odds);
    const long double ratio = static_cast<long double>(odds.lost) / static_cast<long double>(odds.won);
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
    // has held to 2^-50 over a whole ring, the rest is that sequence.
    const std::uint64_t ring_size = heights + 1;
    std::vector<long double> ring(ring_size, 0);
    const auto at = [&](std::uint64_t x) -> long double& { return ring[x % ring_size]; };
    at(0) = 1;
    std::uint64_t settled_at = 0, steady_run = 0;
    long double gamma = 0;
    double work = 0;
    std::uint64_t x = 1;
    for (; x < bankroll; ++x) {
        long double sum = 0;
        const std::uint64_t reach = std::min(heights, x);
        for (std::uint64_t h = 1; h <= reach; ++h) sum += height[h] * at(x - h);
        at(x) = sum;
        work += static_cast<double>(reach);
        if (work > work_budget) return std::nullopt;
        const long double step = at(x - 1) > 0 ? sum / at(x - 1) : 0;
        if (x > heights && std::fabs(step - gamma) <= 0x1p-50L * step) {
            if (++steady_run >= ring_size) {
                settled_at = x;
                break;
            }
        } else {
            steady_run = 0;
        }
        gamma = step;
    }
    const std::uint64_t known = settled_at ? settled_at : bankroll - 1;  // u known up to here
    const std::uint64_t first = bankroll > heights ? bankroll - heights : 0;
    long double ever = 0, drop = 0;
    for (std::uint64_t level = first; level < bankroll; ++level) {
        const long double u =
            level <= known ? at(level) : at(known) * std::pow(gamma, static_cast<long double>(level - known));
        const std::uint64_t need = bankroll - level;  // the least height that reaches the bankroll
        ever += u * at_least[need];
        // E[x + H; H >= need] at x = level.
        drop += u * (static_cast<long double>(level) * at_least[need] + moment[need]);
    }
    return ruin_by_ladders{static_cast<double>(ever), static_cast<double>(drop)};
}

}  // namespace martingale::odds
