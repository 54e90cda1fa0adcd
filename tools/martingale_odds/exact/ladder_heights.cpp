#include "ladder_heights.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace martingale::odds {
namespace {

// The root of eta = s + q eta^M below 1, by bisection on f(eta) = s + q eta^M - eta, which is
// positive at 0, negative between the roots and convex.
long double falling_chance(const series_odds& odds) {
    if (odds.against_player <= 0) return 1;
    const long double s = odds.won, q = odds.lost, span = static_cast<long double>(odds.span);
    long double low = 0, high = 1;
    // The minimum of f lies where q M eta^(M-1) = 1; the root is below it.
    high = std::pow(1 / (q * span), 1 / (span - 1));
    for (int i = 0; i < 200; ++i) {
        const long double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        if (s + q * std::pow(middle, span) - middle > 0)
            low = middle;
        else
            high = middle;
    }
    return (low + high) / 2;
}

}  // namespace

std::optional<ruin_by_ladders> ruin_ever(const series_odds& odds, std::uint64_t bankroll, double work_budget) {
    const std::uint64_t span = odds.span;
    const std::uint64_t tallest = span - 1;
    if (static_cast<double>(bankroll) * static_cast<double>(std::min(tallest, bankroll)) +
            static_cast<double>(tallest) >
        work_budget)
        return std::nullopt;
    const long double eta = falling_chance(odds);
    const long double ratio = static_cast<long double>(odds.lost) / static_cast<long double>(odds.won);
    const std::uint64_t heights = std::min(tallest, bankroll);
    // height[h] = P(H = h), tail[h] = P(H >= h), for h up to what the bankroll needs.
    std::vector<long double> height(heights + 2, 0), tail(heights + 2, 0);
    for (std::uint64_t h = 1; h <= heights; ++h) height[h] = ratio * std::pow(eta, static_cast<long double>(span - h));
    long double above = 0;
    for (std::uint64_t h = tallest; h > heights; --h)
        above += ratio * std::pow(eta, static_cast<long double>(span - h));
    long double mean_above = 0;  // sum over h > heights of h P(H = h), for the final drop
    for (std::uint64_t h = tallest; h > heights; --h)
        mean_above += static_cast<long double>(h) * ratio * std::pow(eta, static_cast<long double>(span - h));
    tail[heights + 1] = above;
    for (std::uint64_t h = heights; h >= 1; --h) tail[h] = tail[h + 1] + height[h];
    // The renewal measure u(x) = P(some maximum of Y equals x), x < bankroll, by convolution.
    std::vector<long double> renewal(bankroll, 0);
    renewal[0] = 1;
    for (std::uint64_t x = 1; x < bankroll; ++x) {
        long double sum = 0;
        const std::uint64_t reach = std::min(heights, x);
        for (std::uint64_t h = 1; h <= reach; ++h) sum += height[h] * renewal[x - h];
        renewal[x] = sum;
    }
    long double ever = 0, drop = 0;
    const std::uint64_t first = bankroll > heights ? bankroll - heights : 0;
    for (std::uint64_t x = first; x < bankroll; ++x) {
        const std::uint64_t need = bankroll - x;  // the least height that reaches the bankroll
        ever += renewal[x] * tail[need];
        // E[(x + H); H >= need] = x P(H >= need) + sum over h >= need of h P(H = h).
        long double heights_sum = mean_above;
        for (std::uint64_t h = need; h <= heights; ++h) heights_sum += static_cast<long double>(h) * height[h];
        drop += renewal[x] * (static_cast<long double>(x) * tail[need] + heights_sum);
    }
    return ruin_by_ladders{static_cast<double>(ever), static_cast<double>(drop)};
}

}  // namespace martingale::odds
