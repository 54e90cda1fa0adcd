#include "ladder_heights.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "aged_window_sum.h"
#include "ring_window_sum.h"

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

// The root of eta = s + q eta^M below 1, as 1 - z: with eta = 1 - z the equation is
// z = q (1 - (1 - z)^M), and without its root z = 0, q g(z) = 1 with
// g(z) = (1 - (1 - z)^M) / z = 1 + (1 - z) + ... + (1 - z)^(M-1), which falls from M at 0 to 1
// at 1: so by bisection on q g(z) - 1, positive at 0 (M q > 1) and negative at 1. Near a fair
// table the two roots of the equation in eta are close together and a bisection on it would
// find eta only to about 1e-19 / (M q - 1); q g(z) - 1 falls at about (M - 1) / 2 there, so z
// is found to some 1e-19 / M.
long double falling_chance(const series_odds& odds) {
    if (odds.against_player <= 0) return 1;
    const long double q = chances_of(odds).lost, span = static_cast<long double>(odds.span);
    const auto excess = [&](long double z) { return -q * std::expm1(span * std::log1p(-z)) / z - 1; };
    long double low = 0, high = 1;  // excess(low) > 0 >= excess(high), excess(0) taken as M q - 1
    for (int i = 0; i < 200; ++i) {
        const long double middle = (low + high) / 2;
        if (middle == low || middle == high) break;
        (excess(middle) > 0 ? low : high) = middle;
    }
    return 1 - (low + high) / 2;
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
    // (32 MB), 20 bets a series.
    if (static_cast<double>(tallest) > work_budget || heights > largest_heights) return std::nullopt;
    // The renewal below runs to the bankroll or settles, which takes at least two rings.
    if (static_cast<double>(std::min(bankroll, 2 * heights + 2)) > work_budget) return std::nullopt;
    const long double eta = falling_chance(odds);
    const auto [lost, won] = chances_of(odds);
    const long double ratio = lost / won;
    const long double growth = 1 / eta;
    if (static_cast<long double>(heights) * std::log(growth) > 10000) return std::nullopt;
    // P(H = h) = factor (1/eta)^h.
    const long double factor = ratio * std::pow(eta, static_cast<long double>(span));
    const bool certain = odds.against_player > 0;
    // at_least[h] = P(H >= h) and moment[h] = the sum over heights h' >= h of h' P(H = h'),
    // for h up to `heights` (the most a ruining height needs to be), summed from the tallest;
    // (1/eta)^h by a running quotient set afresh from pow every 1024 heights, within some 1024
    // roundings of long double (6e-17) of the power: pow at every height took most of the time
    // with 20 bets a series.
    std::vector<double> at_least(heights + 1, 0), moment(heights + 1, 0);
    long double tail = 0, tail_moment = 0, power = 0;
    for (std::uint64_t h = tallest; h >= 1; --h) {
        power = (tallest - h) % 1024 == 0 ? std::pow(growth, static_cast<long double>(h)) : power / growth;
        const long double chance = factor * power;
        tail += chance;
        tail_moment += static_cast<long double>(h) * chance;
        if (h <= heights) {
            at_least[h] = static_cast<double>(tail);
            moment[h] = static_cast<double>(tail_moment);
        }
    }
    // The renewal measure u(x) = P(some maximum of Y equals x): ruin is the first renewal at
    // B or above, from a renewal x in [B - heights, B - 1] with a height of at least B - x.
    long double ever = 0, drop = 0;
    const std::uint64_t first = bankroll > heights ? bankroll - heights : 0;
    const auto reach_bankroll_from = [&](std::uint64_t level, long double u) {
        const std::uint64_t need = bankroll - level;  // the least height that reaches the bankroll
        ever += u * at_least[need];
        drop += u * (static_cast<long double>(level) * at_least[need] + moment[need]);  // E[x + H; H >= need]
    };
    if (first == 0) reach_bankroll_from(0, 1);
    // u settles into a geometric sequence u(x) = c gamma^x as the other roots of its
    // recurrence die away, gamma from its equation (1 when ruin is certain, with c = 1/E[H]
    // as the renewal theorem has it). Once u(x) / gamma^x has held to a tolerance over two whole
    // windows, the rest is that sequence: the answers, sums of u over the last window with
    // positive weights, are then within the tolerance of their own size: 2^-41 for the chance of
    // ruin ever, within 1e-12 of it, and 2^-34 (6e-11) for the mean drop at ruin, the only answer
    // taken where ruin is certain.
    const long double tolerance = certain ? 0x1p-34L : 0x1p-41L;
    const long double gamma = certain ? 1 : decay_of_renewal(odds);
    const long double log_gamma = std::log(gamma);
    const long double mean_height = moment[1];
    // u(x) = sum over h of P(H = h) u(x-h) = factor * sum of (1/eta)^h u(x-h): a sum over the
    // last `heights` levels, each weighted by (1/eta)^age.
    // Each u(x) in turn, from x = 1, until the bankroll or until it has settled; false when
    // the work budget ran out first.
    bool settled_or_ended = true;
    std::uint64_t x = 0, steady_run = 0;
    // u(x) / gamma^x against where the steady run began, as a ratio carried by a product of
    // 1/gamma a level (set afresh from pow every 1024 levels). Over two windows that product
    // stays well inside long double: (q/s) (1/gamma)^(M-1) <= 1 by gamma's equation, so
    // (1/gamma)^(2 (heights + 1)) <= (s/q)^(2M/(M-1)), at most e^1500 for any q a double holds.
    long double run_start = 0;  // u where the steady run began
    long double back = 1;       // gamma^-(x - where the steady run began)
    const auto take = [&](long double u) {
        ++x;
        if (x >= first) reach_bankroll_from(x, u);
        if (x + 1 >= bankroll) return false;
        if (static_cast<double>(x) > work_budget) return settled_or_ended = false;
        if (x <= heights || u <= 0) return true;
        if (!certain)
            back = steady_run % 1024 == 0 ? std::pow(gamma, -static_cast<long double>(steady_run)) : back / gamma;
        const long double off = certain ? std::fabs(u * mean_height - 1) : std::fabs(u * back / run_start - 1);
        if (steady_run == 0 || off > tolerance) {
            steady_run = 1;
            run_start = u;
            back = 1;
            return true;
        }
        if (++steady_run < 2 * (heights + 1)) return true;
        const long double settled = 1 / mean_height, log_scaled = std::log(u) - static_cast<long double>(x) * log_gamma;
        for (std::uint64_t level = std::max(first, x + 1); level < bankroll; ++level)
            reach_bankroll_from(level,
                                certain ? settled : std::exp(log_scaled + static_cast<long double>(level) * log_gamma));
        return false;
    };
    const auto renew = [&](auto& window) {
        window.push(1);
        if (bankroll > 1) window.push_scaled_sums(factor, take);
    };
    // The window carried by one subtraction a push grows what each rounding starts by up to
    // (1/eta) (1 + factor) a push, against the renewal's own decay by gamma; made afresh
    // whenever that reaches 2, it is used where that costs at most 8 terms a push.
    const long double spurious_growth = growth * (1 + factor) / gamma;
    const long double doubling_pushes = std::log(2.0L) / std::log(spurious_growth);
    const std::uint64_t refresh =
        static_cast<std::uint64_t>(std::min<long double>(doubling_pushes, static_cast<long double>(heights)));
    if (refresh >= 1 && heights <= 8 * refresh) {
        ring_window_sum window(heights, growth, refresh);
        renew(window);
    } else {
        aged_window_sum window(heights, growth);
        renew(window);
    }
    if (!settled_or_ended) return std::nullopt;
    return ruin_by_ladders{static_cast<double>(ever), static_cast<double>(drop)};
}

}  // namespace martingale::odds
