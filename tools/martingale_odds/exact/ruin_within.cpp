#include "ruin_within.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "binomial.h"

namespace martingale::odds {
namespace {

constexpr double negligible = 0x1p-60;

// The simple walk: the capital moves +1 with chance s, -1 with chance q. A path that touches
// -B and ends at x > -B is, reflected at its first touch, a path to -2B - x, whose weight is
// that of the path times (q/s)^(x+B). So P(ruin by t) = P(X_t <= -B) + (q/s)^B P(X'_t < -B)
// with X' the walk whose steps have their chances swapped; X_t <= -B holds when the losses
// K_t reach (t + B) / 2.
double simple_walk_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon) {
    const std::uint64_t reach = (horizon + bankroll + 1) / 2;
    const std::uint64_t beyond = (horizon + bankroll) / 2 + 1;
    const double touched = binomial_log_upper_tail(horizon, reach, odds.lost);
    const double reflected = static_cast<double>(bankroll) * (odds.log_lost - odds.log_won) +
                             binomial_log_upper_tail(horizon, beyond, odds.won);
    return std::exp(touched) + std::exp(reflected);
}

double log_pmf(const series_odds& odds, std::uint64_t n, std::uint64_t k) {
    return binomial_log_pmf(n, k, odds.lost, odds.log_lost, odds.log_won);
}

// At a fair table the terms P(K_r = k) beta(H - r), beta = s P(K_{H-1-r} = L - k) with
// L = (H - 1 + B) / M, do not fall away from the largest, so with few bets a series there are
// many of them. From one k to the next the chances q and s cancel and the ratio of the terms
// is a ratio of 2M factorial factors, each near 1: the run is summed by that ratio, set
// afresh from the saddle-point form every 256 terms so that rounding cannot build up.
constexpr std::uint64_t largest_run_span = 16;
constexpr double largest_run = 3e8;

double fair_run(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon, std::uint64_t from,
                std::uint64_t to, double& scale) {
    const std::uint64_t span = odds.span;
    const std::uint64_t last = (horizon - 1 + bankroll) / span;  // L
    const auto log_term = [&](std::uint64_t k) {
        const std::uint64_t r = span * k - bankroll;
        return log_pmf(odds, r, k) + odds.log_won + log_pmf(odds, horizon - 1 - r, last - k);
    };
    double sum = 0, term = 0;
    for (std::uint64_t k = from;; ++k) {
        if ((k - from) % 256 == 0) {
            const double exact = log_term(k);
            if (exact - scale > 600) {
                sum *= std::exp(scale - exact);
                scale = exact;
            }
            term = std::exp(exact - scale);
        }
        sum += term;
        if (k == to) break;
        // term(k+1)/term(k) = x/(k+1) * prod_{i<M} (r+i)/(r-k+i) * (r+M)/(n-M+1)
        //                     * prod_{j<M-1} (n-x-j)/(n-j), with r = M k - B, n = H-1-r, x = L-k.
        const double r = static_cast<double>(span * k - bankroll), kk = static_cast<double>(k);
        const double n = static_cast<double>(horizon - 1 - (span * k - bankroll)), x = static_cast<double>(last - k);
        const double m = static_cast<double>(span);
        double ratio = x / (kk + 1) * (r + m) / (n - m + 1);
        // Eight pairs of factors at a time, below 1e200 for horizons up to 10^12, one division.
        double above = 1, below = 1;
        int pairs = 0;
        for (double i = 1; i < m; ++i) {
            above *= (r + i) * (n - x - i + 1);
            below *= (r - kk + i) * (n - i + 1);
            if (++pairs == 8) {
                ratio *= above / below;
                above = below = 1;
                pairs = 0;
            }
        }
        ratio *= above / below;
        term *= ratio;
    }
    return sum;
}

}  // namespace

double log_stays_below_start(const series_odds& odds, std::uint64_t m, double& work) {
    const std::uint64_t span = odds.span;
    const std::uint64_t top = (m - 1) / span;  // the most losses that keep M K_m < m
    const double mm = static_cast<double>(m), s = odds.won, q = odds.lost;
    if (odds.against_player == 0) {
        // With M q = 1, E[(1 - M K_m/m)^+] = F_m(c) - F_{m-1}(c-1) = s P(K_{m-1} = c).
        work += 1;
        return odds.log_won + log_pmf(odds, m - 1, top);
    }
    const double delta = mm - static_cast<double>(span * top);  // m - M c, from 1 to M
    const double spanf = static_cast<double>(span);
    if (odds.against_player > 0) {
        // sum over j <= c of (m - M j)/m P(K_m = j), from j = c down: every term positive.
        const double first = log_pmf(odds, m, top);
        double sum = delta, term = delta;
        for (std::uint64_t j = top; j > 0; --j) {
            const double jj = static_cast<double>(j);
            const double weight =
                (delta + spanf * static_cast<double>(top - j + 1)) / (delta + spanf * static_cast<double>(top - j));
            const double ratio = jj / (mm - jj + 1) * s / q * weight;
            term *= ratio;
            sum += term;
            work += 1;
            if (ratio < 1 && term * ratio < negligible * sum * (1 - ratio)) break;
        }
        return first + std::log(sum / mm);
    }
    // M q < 1: E[(1 - M K/m)^+] = (1 - M q) + E[(M K/m - 1)^+], the second a sum over the j
    // with M j > m, every term positive.
    const double base = 1 - spanf * q;
    std::uint64_t j = delta < spanf ? top + 1 : top + 2;
    if (j > m) return std::log(base);
    const double first = log_pmf(odds, m, j);
    double weight = spanf * static_cast<double>(j) - mm;
    double sum = weight, term = weight;
    for (; j < m; ++j) {
        const double jj = static_cast<double>(j);
        const double ratio = (mm - jj) / (jj + 1) * q / s * (weight + spanf) / weight;
        weight += spanf;
        term *= ratio;
        sum += term;
        work += 1;
        if (ratio < 1 && term * ratio < negligible * sum * (1 - ratio)) break;
    }
    return std::log(base + std::exp(first) * sum / mm);
}

std::optional<double> drawdown_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                           double work_budget) {
    if (horizon == 0) return 0.0;
    if (odds.bets == 1) return simple_walk_ruin_within(odds, bankroll, horizon);
    return last_exit_ruin_within(odds, bankroll, horizon, work_budget);
}

std::optional<double> last_exit_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                            double work_budget) {
    if (horizon == 0) return 0.0;
    const std::uint64_t span = odds.span;
    // Y_H >= B: at least (H + B) / M series lost.
    const std::uint64_t losses_at_end = (horizon + bankroll + span - 1) / span;
    double total = std::exp(binomial_log_upper_tail(horizon, losses_at_end, odds.lost));
    // Last exits at r = M k - B with k <= r (so (M - 1) k >= B) and r <= H - 1.
    const std::uint64_t low = (bankroll + span - 2) / (span - 1);
    const std::uint64_t high = (horizon - 1 + bankroll) / span;
    if (low > high) return total;
    double work = 0;
    const auto log_term_of = [&](std::uint64_t k, double& log_exit) {
        const std::uint64_t r = span * k - bankroll;
        log_exit = log_pmf(odds, r, k);
        work += 5;  // a term costs about five steps of a stay's sum
        return log_exit;
    };
    // The largest P(Y_r = B) along the line, by a search on its log-concave logarithm.
    std::uint64_t from = low, to = high;
    double ignored = 0;
    while (to - from > 2) {
        const std::uint64_t a = from + (to - from) / 3, b = to - (to - from) / 3;
        if (log_term_of(a, ignored) < log_term_of(b, ignored))
            from = a + 1;
        else
            to = b;
        work += 2;
    }
    std::uint64_t peak = from;
    for (std::uint64_t k = from + 1; k <= to; ++k)
        if (log_term_of(k, ignored) > log_term_of(peak, ignored)) peak = k;
    const auto stays = [&](std::uint64_t k) {
        return log_stays_below_start(odds, horizon - (span * k - bankroll), work);
    };
    const double largest_stay = stays(high);  // log beta: beta falls as its m grows, so is largest at k = high
    // The terms are summed relative to exp(scale), raised when a term would overflow, so
    // that none is lost below the smallest double while the sum is still representable.
    double scale_exit = 0;
    log_term_of(peak, scale_exit);
    double scale = scale_exit + stays(peak);
    // How far the sum must reach on each side before its terms fall below e^-45 of the one at
    // the peak or of the chance of ending at or above B (by doubling: they fall monotonically): a sum that cannot end
    // within the budget is refused before it is begun. At a fair table it may reach every term.
    const auto reach_of = [&](bool upward, double below) {
        std::uint64_t distance = 1;
        for (;;) {
            const std::uint64_t room = upward ? high - peak : peak - low;
            if (distance >= room) return room;
            double log_exit = 0;
            log_term_of(upward ? peak + distance : peak - distance, log_exit);
            const double bound = upward ? log_exit + largest_stay : log_exit + (scale - scale_exit);
            if (bound < std::max(scale, std::log(total)) - below) return distance;
            distance *= 2;
        }
    };
    if (odds.against_player == 0 && span <= largest_run_span) {
        // Every term beyond these reaches is below e^-60 of the largest, and there are fewer
        // than e^20 of them.
        const std::uint64_t from = peak - reach_of(false, 60), to = peak + reach_of(true, 60);
        if (static_cast<double>(to - from + 1) > largest_run) return std::nullopt;
        const double run = fair_run(odds, bankroll, horizon, from, to, scale);
        return total + std::exp(scale + std::log(run));
    }
    if (6 * (static_cast<double>(reach_of(false, 45)) + static_cast<double>(reach_of(true, 45))) > work_budget)
        return std::nullopt;
    double sum = 0;
    const auto add = [&](double log_term) {
        if (log_term - scale > 600) {
            sum *= std::exp(scale - log_term);
            scale = log_term;
        }
        const double term = std::exp(log_term - scale);
        sum += term;
        return term;
    };
    // Small beside what is already summed, the chance of ending at or above B included.
    const double log_total = std::log(total);
    const auto small = [&](double log_bound) {
        const double log_sum = scale + std::log(sum);
        const double larger = std::max(log_sum, log_total);
        const double log_summed = larger + std::log(std::exp(log_sum - larger) + std::exp(log_total - larger));
        return log_bound < std::log(negligible) + log_summed;
    };
    // Downward from the peak: both factors fall; what is left is below term * r / (1 - r).
    double previous_exit = 0;
    for (std::uint64_t k = peak;; --k) {
        double log_exit = 0;
        log_term_of(k, log_exit);
        const double log_term = log_exit + stays(k);
        add(log_term);
        if (k != peak) {
            const double ratio = std::exp(log_exit - previous_exit);
            if (ratio < 1 && small(log_term + std::log(ratio / (1 - ratio)))) break;
        }
        previous_exit = log_exit;
        if (k == low || work > work_budget) break;
    }
    // Upward: the exit chances fall, the stays grow but stay below largest_stay.
    double before = scale_exit;
    for (std::uint64_t k = peak + 1; k <= high && work <= work_budget; ++k) {
        double log_exit = 0;
        log_term_of(k, log_exit);
        add(log_exit + stays(k));
        const double ratio = std::exp(log_exit - before);
        if (ratio < 1 && small(log_exit + largest_stay + std::log(ratio / (1 - ratio)))) break;
        before = log_exit;
    }
    if (work > work_budget) return std::nullopt;
    return total + std::exp(scale + std::log(sum));
}

}  // namespace martingale::odds
