#include "ruin_within.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "binomial.h"
#include "chunked_sum.h"
#include "fair_terms.h"
#include "wide_vectors.h"

namespace martingale::odds {
namespace {

constexpr double negligible = 0x1p-60;

// The simple walk: the capital moves +1 with chance s, -1 with chance q. A path that touches
// -B and ends at x > -B is, reflected at its first touch, a path to -2B - x, whose weight is
// that of the path times (q/s)^(x+B). So P(ruin by t) = P(X_t <= -B) + (q/s)^B P(X'_t < -B)
// with X' the walk whose steps have their chances swapped; X_t <= -B holds when the losses
// K_t reach (t + B) / 2.
double simple_walk_log_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon) {
    const std::uint64_t reach = (horizon + bankroll + 1) / 2;
    const std::uint64_t beyond = (horizon + bankroll) / 2 + 1;
    const double touched = binomial_log_upper_tail(horizon, reach, odds.lost);
    const double reflected = static_cast<double>(bankroll) * (odds.log_lost - odds.log_won) +
                             binomial_log_upper_tail(horizon, beyond, odds.won);
    const double larger = std::max(touched, reflected);
    if (larger == -std::numeric_limits<double>::infinity()) return larger;
    return larger + std::log(std::exp(touched - larger) + std::exp(reflected - larger));
}

double log_pmf(const series_odds& odds, std::uint64_t n, std::uint64_t k) {
    return binomial_log_pmf(n, k, odds.lost, odds.log_lost, odds.log_won);
}

// At a fair table the terms P(K_r = k) beta(H - r), beta = s P(K_{H-1-r} = L - k) with
// L = (H - 1 + B) / M, do not fall away from the largest, so with few bets a series there are
// many of them. From one k to the next the chances q and s cancel and the ratio of the terms
// is a ratio of 2M factorial factors, each near 1: the run is summed by that ratio, set
// afresh from the saddle-point form every `anchor_interval` terms. A ratio takes 2M + 4
// roundings, so a term carried from its anchor is off by at most anchor_interval (2M + 4)
// units of 2^-53 relative: below 1e-12 with anchor_interval (2M + 4) <= 8192.
constexpr std::uint64_t largest_run_span = 32;
constexpr double largest_run = 3e8;
constexpr std::uint64_t run_chunk = 4096;   // terms a thread takes at a time, a multiple of every anchor interval
constexpr std::uint64_t fair_chunk = 1024;  // the same with more bets, each term afresh

// 0, 1, ..., 255 as doubles, read rather than converted so that the block's loops are wide:
// the wide vectors of the plain AVX-512 set have no conversion from 64-bit integers.
constexpr std::array<double, 256> block_steps = [] {
    std::array<double, 256> steps{};
    for (std::size_t j = 0; j < steps.size(); ++j) steps[j] = static_cast<double>(j);
    return steps;
}();

std::uint64_t anchor_interval(std::uint64_t span) {
    std::uint64_t interval = 256;
    while (interval * (2 * span + 4) > 8192) interval /= 2;
    return interval;
}

// The terms from .. to of the run (from at an anchor), relative to e^scale, that of the
// largest exit's term: no other term is e^600 times larger (beta varies as a power of the
// series left), while carried from an anchor a term may grow by far more than that over the
// rising start of the run, and would overflow if it were taken relative to its own anchor.
WIDE_VECTORS scaled_sum fair_run_chunk(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                       std::uint64_t from, std::uint64_t to, double scale) {
    const std::uint64_t span = odds.span;
    const std::uint64_t last = (horizon - 1 + bankroll) / span;  // L
    const auto log_term = [&](std::uint64_t k) {
        const std::uint64_t r = span * k - bankroll;
        return log_pmf(odds, r, k) + odds.log_won + log_pmf(odds, horizon - 1 - r, last - k);
    };
    const std::uint64_t interval = anchor_interval(span);
    const double m = static_cast<double>(span);
    scaled_sum run;
    run.scale = scale;
    // term(k+1)/term(k) = x/(k+1) * prod_{i<M} (r+i)/(r-k+i) * (r+M)/(n-M+1)
    //                     * prod_{j<M-1} (n-x-j)/(n-j), with r = M k - B, n = H-1-r, x = L-k,
    // for a block of terms at once, factor by factor, so that the block's ratios are computed
    // side by side. The factors go into a numerator and a denominator eight pairs at a time
    // (nine in the first group), below 1e220 for horizons up to 10^12: one division for
    // each eight pairs.
    double ratio[256], above[256], below[256], kk[256], r[256], n[256], x[256], fours[256];
    for (std::uint64_t block = from; block <= to; block += interval) {
        const std::uint64_t count = std::min(interval, to - block + 1);
        const double exact = log_term(block);
        if (exact - run.scale > 600) {
            run.sum *= std::exp(run.scale - exact);
            run.scale = exact;
        }
        const double r0 = static_cast<double>(span * block - bankroll), k0 = static_cast<double>(block);
        const double n0 = static_cast<double>(horizon - 1 - (span * block - bankroll));
        const double x0 = static_cast<double>(last - block);
        for (std::uint64_t j = 0; j < count; ++j) {
            const double jj = block_steps[j];
            kk[j] = k0 + jj;
            r[j] = r0 + m * jj;
            n[j] = n0 - m * jj;
            x[j] = x0 - jj;
            above[j] = x[j] * (r[j] + m);
            below[j] = (kk[j] + 1) * (n[j] - m + 1);
            ratio[j] = 1;
        }
        for (std::uint64_t f = 1; f < span; ++f) {
            const double i = static_cast<double>(f);
            for (std::uint64_t j = 0; j < count; ++j) {
                above[j] *= (r[j] + i) * (n[j] - x[j] - i + 1);
                below[j] *= (r[j] - kk[j] + i) * (n[j] - i + 1);
            }
            if (f % 8 == 0 || f + 1 == span) {
                for (std::uint64_t j = 0; j < count; ++j) {
                    ratio[j] *= above[j] / below[j];
                    above[j] = below[j] = 1;
                }
            }
        }
        // The terms in four interleaved chains, term(j + 4) = term(j) * (the four ratios from
        // j), so that the products do not wait on one another; a term is still carried over
        // fewer than `interval` roundings of its chain.
        for (std::uint64_t j = 0; j + 3 < count; ++j)
            fours[j] = (ratio[j] * ratio[j + 1]) * (ratio[j + 2] * ratio[j + 3]);
        double term[4] = {std::exp(exact - run.scale), 0, 0, 0}, sum[4] = {0, 0, 0, 0};
        for (std::uint64_t l = 1; l < 4 && l < count; ++l) term[l] = term[l - 1] * ratio[l - 1];
        std::uint64_t j = 0;
        for (; j + 8 <= count; j += 4) {
            for (std::uint64_t l = 0; l < 4; ++l) {
                sum[l] += term[l];
                term[l] *= fours[j + l];
            }
        }
        double latest = 0;
        for (std::uint64_t l = 0; l < 4 && j + l < count; ++l) {
            sum[l] += term[l];
            latest = term[l];
        }
        for (std::uint64_t k = j + 4; k < count; ++k) {
            latest *= ratio[k - 1];
            sum[0] += latest;
        }
        run.sum += (sum[0] + sum[1]) + (sum[2] + sum[3]);
    }
    return run;
}

// The ratios P(K_m = j - 1)/P(K_m = j) = j/(m - j + 1) s/q for j = from, from - 1, ..., `count`
// of them, `odds_ratio` being s/q.
constexpr std::size_t stay_block = 32;
WIDE_VECTORS void stay_ratios(double from, double m, double odds_ratio, double* ratios, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const double j = from - block_steps[i];
        ratios[i] = j / (m - j + 1) * odds_ratio;
    }
}

// The sum of two sums, each brought to the larger scale.
scaled_sum added(const scaled_sum& one, const scaled_sum& other) {
    if (!(one.sum > 0)) return other;
    if (!(other.sum > 0)) return one;
    scaled_sum whole;
    whole.scale = std::max(one.scale, other.scale);
    whole.sum = one.sum * std::exp(one.scale - whole.scale) + other.sum * std::exp(other.scale - whole.scale);
    return whole;
}

// In the player's favour (M q < 1) beta(m) = (1 - M q) + E[(M K_m/m - 1)^+], and the second
// term is below (M - 1) P(K_m >= c + 1) <= (M - 1) exp(1 - m D(1/M || q)): Chernoff's bound
// as in log_stays_below_start, as (c + 1)/m >= 1/M > q and D(. || q) rises beyond q, one unit
// given away for its rounding. The series m from which that is below 2^-60 of the base, where
// beta is its base: it only falls as m grows.
double stays_at_base_from(const series_odds& odds) {
    const double spanf = static_cast<double>(odds.span), share = 1 / spanf;
    const double entropy = share * std::log(share / odds.lost) + (1 - share) * std::log((1 - share) / odds.won);
    const double base = -odds.drift;
    return (std::log(spanf - 1) + 1 - std::log(negligible * base)) / entropy;
}

// The exits P(K_r = k), r = M k - B, k from .. to (from at an anchor), relative to e^scale,
// that of the largest exit. From one k to the next
//   exit(k+1)/exit(k) = q s^(M-1) prod_{i=1..M} (r+i) / ((k+1) prod_{i=1..M-1} (r-k+i)),
// the factors taken eight pairs to one division (below 1e96 for horizons up to 10^12); set
// afresh from the saddle-point form every exit_anchor_interval terms. A ratio takes at most
// 2.25 M + 3 roundings beside that of q s^(M-1), good to a few units of 2^-53 as the
// exponential of a logarithm below 40 in size; with the interval A chosen so that
// A (3 M + 4) <= 8192, a term carried from its anchor is off by less than 1e-12.
std::uint64_t exit_anchor_interval(std::uint64_t span) {
    std::uint64_t interval = 256;
    while (interval * (3 * span + 4) > 8192) interval /= 2;
    return interval;
}

scaled_sum exit_run_chunk(const series_odds& odds, std::uint64_t bankroll, std::uint64_t from, std::uint64_t to,
                          double scale) {
    const std::uint64_t span = odds.span, interval = exit_anchor_interval(span);
    const double step = std::exp(odds.log_lost + static_cast<double>(span - 1) * odds.log_won);  // q s^(M-1)
    scaled_sum run;
    run.scale = scale;
    for (std::uint64_t block = from; block <= to; block += interval) {
        const std::uint64_t count = std::min(interval, to - block + 1);
        const double exact = log_pmf(odds, span * block - bankroll, block);
        if (exact - run.scale > 600) {
            run.sum *= std::exp(run.scale - exact);
            run.scale = exact;
        }
        double term = std::exp(exact - run.scale), sum = 0;
        double r = static_cast<double>(span * block - bankroll), k = static_cast<double>(block);
        for (std::uint64_t j = 0;; ++j) {
            sum += term;
            if (j + 1 == count) break;
            double ratio = step, above = 1, below = k + 1;
            for (std::uint64_t i = 1; i <= span; ++i) {
                const double ii = static_cast<double>(i);
                above *= r + ii;
                if (i < span) below *= r - k + ii;
                if (i % 8 == 0 || i == span) {
                    ratio *= above / below;
                    above = below = 1;
                }
            }
            term *= ratio;
            r += static_cast<double>(span);
            k += 1;
        }
        run.sum += sum;
    }
    return run;
}

// Against the player (M q > 1), log beta(m) <= 1 - m D(c/m || q) (Chernoff's bound, see
// log_stays_below_start_bound) with c/m <= 1/M < q, where D(. || q) falls: so log beta(m) <=
// min(0, 1 - m D(1/M || q)), which is concave, and affine in k with m = H - (M k - B). Added
// to the exit's log, concave in k, it is concave, so the k whose bound reaches `floor` are one
// run: found by a search for the largest bound and one on each side of it for where it
// crosses the floor. The terms outside are below the floor by the tighter bound too, which
// is what leaves a term out, so the terms kept are the same as over first .. last. Empty when
// no term reaches the floor.
std::optional<std::pair<std::uint64_t, std::uint64_t>> kept_run(const series_odds& odds, std::uint64_t bankroll,
                                                                std::uint64_t horizon, std::uint64_t first,
                                                                std::uint64_t last, double floor) {
    const std::uint64_t span = odds.span;
    const double share = 1 / static_cast<double>(span);
    const double entropy = share * std::log(share / odds.lost) + (1 - share) * std::log((1 - share) / odds.won);
    const auto bound = [&](std::uint64_t k) {
        const std::uint64_t r = span * k - bankroll;
        const double stay = std::min(0.0, 1 - static_cast<double>(horizon - r) * entropy);
        return log_pmf(odds, r, k) + stay;
    };
    std::uint64_t from = first, to = last;
    while (to - from > 2) {
        const std::uint64_t a = from + (to - from) / 3, b = to - (to - from) / 3;
        if (bound(a) < bound(b))
            from = a + 1;
        else
            to = b;
    }
    std::uint64_t top = from;
    for (std::uint64_t k = from + 1; k <= to; ++k)
        if (bound(k) > bound(top)) top = k;
    if (!(bound(top) >= floor)) return std::nullopt;
    // The first k at or below top whose bound reaches the floor, and the last at or above it.
    std::uint64_t below = first, reaching = top;
    if (bound(first) >= floor) {
        reaching = first;
    } else {
        while (reaching - below > 1) {
            const std::uint64_t middle = below + (reaching - below) / 2;
            (bound(middle) >= floor ? reaching : below) = middle;
        }
    }
    std::uint64_t reached = top, beyond = last;
    if (bound(last) >= floor) {
        reached = last;
    } else {
        while (beyond - reached > 1) {
            const std::uint64_t middle = reached + (beyond - reached) / 2;
            (bound(middle) >= floor ? reached : beyond) = middle;
        }
    }
    return std::pair{reaching, reached};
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
        // A term is its chance, carried by the ratio of the chances, times its weight m - M j:
        // one division a term. With r the chances' ratio and w, w' the weights before and at
        // this term, the terms' ratio is r w' / w, and the rest is below term rho / (1 - rho)
        // (the ratios only fall), tested multiplied through by w.
        // The chances' ratios are computed a block at a time, side by side (the divisions are
        // most of the cost), the same operations as one by one, so the same bits.
        const double first = log_pmf(odds, m, top);
        const double odds_ratio = s / q;
        double sum = delta, chance = 1, weight = delta;
        double ratios[stay_block];
        for (std::uint64_t from = top; from > 0;) {
            const std::uint64_t count = std::min<std::uint64_t>(stay_block, from);
            stay_ratios(static_cast<double>(from), mm, odds_ratio, ratios, static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < count; ++i) {
                const double ratio = ratios[i];
                const double next = weight + spanf;
                chance *= ratio;
                const double term = chance * next;
                sum += term;
                work += 1;
                const double scaled = ratio * next;  // rho w
                if (scaled < weight && term * scaled < negligible * sum * (weight - scaled))
                    return first + std::log(sum / mm);
                weight = next;
            }
            from -= count;
        }
        return first + std::log(sum / mm);
    }
    // M q < 1: E[(1 - M K/m)^+] = (1 - M q) + E[(M K/m - 1)^+], the second a sum over the j
    // with M j > m, every term positive.
    const double base = -odds.drift;
    std::uint64_t j = delta < spanf ? top + 1 : top + 2;
    if (j > m) return std::log(base);
    // The whole second sum is below (M - 1) P(K_m >= j), by Chernoff's bound below
    // (M - 1) exp(-m D(j/m || q)) for j/m > q (D the relative entropy, one unit given away for
    // its rounding): where that is below 2^-60 of the base, beta is the base.
    const double share = static_cast<double>(j) / mm;
    if (share > q && share < 1) {
        const double entropy = share * std::log(share / q) + (1 - share) * std::log((1 - share) / s);
        if (std::log(spanf - 1) + 1 - mm * entropy < std::log(negligible * base)) {
            work += 1;
            return std::log(base);
        }
    }
    const double first = log_pmf(odds, m, j);
    double weight = spanf * static_cast<double>(j) - mm;
    double sum = weight, term = weight;
    // The rest is small against the whole of beta, the base included: base m / P(K_m = j) on
    // the scale of the sum (infinite where the sum cannot matter, which stops it at once).
    const double floor = base * mm * std::exp(-first);
    for (; j < m; ++j) {
        const double jj = static_cast<double>(j);
        const double ratio = (mm - jj) / (jj + 1) * q / s * (weight + spanf) / weight;
        weight += spanf;
        term *= ratio;
        sum += term;
        work += 1;
        if (ratio < 1 && term * ratio < negligible * (sum + floor) * (1 - ratio)) break;
    }
    return std::log(base + std::exp(first) * sum / mm);
}

double log_stays_below_start_bound(const series_odds& odds, std::uint64_t m) {
    if (odds.against_player <= 0) return 0;
    // Staying below 0 through m series ends below 0: M K_m < m, so K_m <= c, and by Chernoff's
    // bound P(K_m <= a m) <= exp(-m D(a || q)) for a < q, D the relative entropy. One unit is
    // given away, far more than the rounding of m D.
    const double mm = static_cast<double>(m), q = odds.lost;
    const double a = static_cast<double>((m - 1) / odds.span) / mm;
    if (!(a < q)) return 0;
    const double entropy = (a > 0 ? a * std::log(a / q) : 0) + (1 - a) * std::log((1 - a) / odds.won);
    return std::min(0.0, 1 - mm * entropy);
}

std::optional<double> drawdown_log_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                               double work_budget, unsigned threads) {
    if (horizon == 0) return -std::numeric_limits<double>::infinity();
    if (odds.bets == 1) return simple_walk_log_ruin_within(odds, bankroll, horizon);
    return last_exit_log_ruin_within(odds, bankroll, horizon, work_budget, threads);
}

std::optional<double> drawdown_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                           double work_budget, unsigned threads) {
    const auto log_chance = drawdown_log_ruin_within(odds, bankroll, horizon, work_budget, threads);
    if (!log_chance) return std::nullopt;
    return std::exp(*log_chance);
}

std::optional<double> last_exit_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                            double work_budget, unsigned threads) {
    const auto log_chance = last_exit_log_ruin_within(odds, bankroll, horizon, work_budget, threads);
    if (!log_chance) return std::nullopt;
    return std::exp(*log_chance);
}

std::optional<double> last_exit_log_ruin_within(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon,
                                                double work_budget, unsigned threads) {
    if (horizon == 0) return -std::numeric_limits<double>::infinity();
    const std::uint64_t span = odds.span;
    // Y_H >= B: at least (H + B) / M series lost.
    const std::uint64_t losses_at_end = (horizon + bankroll + span - 1) / span;
    const double log_total = binomial_log_upper_tail(horizon, losses_at_end, odds.lost);
    // Last exits at r = M k - B with k <= r (so (M - 1) k >= B) and r <= H - 1.
    const std::uint64_t low = (bankroll + span - 2) / (span - 1);
    const std::uint64_t high = (horizon - 1 + bankroll) / span;
    if (low > high) return log_total;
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
    const auto stays = [&](std::uint64_t k, double& spent) {
        return log_stays_below_start(odds, horizon - (span * k - bankroll), spent);
    };
    const double largest_stay = stays(high, work);  // log beta: beta falls as its m grows, so is largest at k = high
    double scale_exit = 0;
    log_term_of(peak, scale_exit);
    const double scale = scale_exit + stays(peak, work);
    // How far the sum must reach on each side before its terms fall below e^-below of the one
    // at the peak or of the chance of ending at or above B (by doubling: they fall
    // monotonically, the exits being log-concave in k and beta falling as m grows).
    const auto reach_of = [&](bool upward, double below) {
        std::uint64_t distance = 1;
        for (;;) {
            const std::uint64_t room = upward ? high - peak : peak - low;
            if (distance >= room) return room;
            double log_exit = 0;
            log_term_of(upward ? peak + distance : peak - distance, log_exit);
            const double bound = upward ? log_exit + largest_stay : log_exit + (scale - scale_exit);
            if (bound < std::max(scale, log_total) - below) return distance;
            distance *= 2;
        }
    };
    const auto with_total = [&](const scaled_sum& summed) {
        const double log_sum = summed.log();
        const double larger = std::max(log_sum, log_total);
        if (larger == -std::numeric_limits<double>::infinity()) return larger;
        return larger + std::log(std::exp(log_sum - larger) + std::exp(log_total - larger));
    };
    // Where the sum may stop on each side: at the first distance d whose term's bound b_d, with
    // rho the ratio of the exit chances one step further out (which only falls from there,
    // the exits being log-concave), leaves a rest below b_d rho / (1 - rho) < e^-48 of the
    // largest term or of the tail. That holds from some d on, so it is found by doubling and
    // then halving the interval: the sum takes no more terms than it needs.
    const auto cut = [&](bool upward) {
        const std::uint64_t room = upward ? high - peak : peak - low;
        const auto rest_small = [&](std::uint64_t d) {
            if (d >= room) return true;
            double here = 0, further = 0;
            log_term_of(upward ? peak + d : peak - d, here);
            log_term_of(upward ? peak + d + 1 : peak - d - 1, further);
            const double ratio = std::exp(further - here);
            if (!(ratio < 1)) return false;
            const double bound = upward ? here + largest_stay : here + (scale - scale_exit);
            return bound + std::log(ratio / (1 - ratio)) < std::max(scale, log_total) - 48;
        };
        std::uint64_t below = 0, distance = 1;  // rest_small fails at below (or below = 0)
        while (!rest_small(distance)) {
            below = distance;
            distance = std::min(2 * distance, room);
        }
        while (distance - below > 1) {
            const std::uint64_t middle = below + (distance - below) / 2;
            (rest_small(middle) ? distance : below) = middle;
        }
        return std::min(distance, room);
    };
    const auto lowest = [&] { return peak - cut(false); };
    const auto highest = [&] { return peak + cut(true); };
    if (odds.against_player == 0 && span <= largest_run_span) {
        const std::uint64_t first = lowest(), end = highest();
        if (static_cast<double>(end - first + 1) > largest_run) return std::nullopt;
        return with_total(sum_in_chunks(first, end, run_chunk, threads, [&](std::uint64_t a, std::uint64_t b) {
            return fair_run_chunk(odds, bankroll, horizon, a, b, scale);
        }));
    }
    if (odds.against_player == 0) {
        // With more bets a series each term afresh, a block at a time (fair_terms), under the
        // budget of the terms afresh below: six steps a term.
        if (6 * (static_cast<double>(reach_of(false, 45)) + static_cast<double>(reach_of(true, 45))) > work_budget)
            return std::nullopt;
        const double before = work;
        const std::uint64_t first = lowest(), end = highest();
        if (before + 6 * static_cast<double>(end - first + 1) > work_budget) return std::nullopt;
        return with_total(sum_in_chunks(first, end, fair_chunk, threads, [&](std::uint64_t a, std::uint64_t b) {
            return fair_terms(odds, bankroll, horizon, a, b, scale);
        }));
    }
    // In the player's favour beta is its base 1 - M q over the longer stays (see
    // stays_at_base_from): there the terms are the exits times the base, and with few bets a
    // series the exits are summed by their ratio (exit_run_chunk), the terms beyond afresh.
    const bool base_run = odds.against_player < 0 && span <= largest_run_span;
    if (!base_run &&
        6 * (static_cast<double>(reach_of(false, 45)) + static_cast<double>(reach_of(true, 45))) > work_budget)
        return std::nullopt;
    // Each term afresh: the chance of the exit times beta, whose own sum may be long near a
    // fair table. The work is counted across the threads; past the budget the chunks left
    // stop, and the sum is refused (the total work is the same whatever the threads, so the
    // refusal is too).
    std::atomic<double> spent{work};
    const std::uint64_t first = lowest(), end = highest();
    std::uint64_t afresh_first = first;
    scaled_sum at_base;
    if (base_run) {
        // m = H - (M k - B) >= settles for k up to (H + B - settles) / M.
        const double room = static_cast<double>(horizon + bankroll) - std::ceil(stays_at_base_from(odds));
        if (room >= static_cast<double>(span * first)) {
            const std::uint64_t last_at_base = std::min(end, static_cast<std::uint64_t>(room) / span);
            if (static_cast<double>(last_at_base - first + 1) > largest_run) return std::nullopt;
            at_base = sum_in_chunks(first, last_at_base, run_chunk, threads, [&](std::uint64_t a, std::uint64_t b) {
                return exit_run_chunk(odds, bankroll, a, b, scale_exit);
            });
            at_base.scale += std::log(-odds.drift);
            afresh_first = last_at_base + 1;
        }
        if (afresh_first <= end && 6 * static_cast<double>(end - afresh_first + 1) > work_budget) return std::nullopt;
    }
    // A term whose bound, the exit times the bound on its beta, is below e^-48 of the largest
    // term or of the tail over the number of terms is left out with its inner sum: all those
    // left out together are below e^-48 of the answer.
    const double left_out_below = std::max(scale, log_total) - 48 - std::log(static_cast<double>(end - first + 1));
    // Against the player those left out are most of the terms over a long horizon, and finding
    // them one by one costs about what the others do; the run of those that may be kept is
    // found first, by searches on a looser bound that is concave in k (see kept_run), and only
    // its chunks are summed. The chunks keep their places counted from `first`, so the sum is
    // the same bit for bit as over all of them.
    constexpr std::uint64_t afresh_chunk = 256;
    std::uint64_t kept_first = afresh_first, kept_last = end;
    if (odds.against_player > 0) {
        const auto run = kept_run(odds, bankroll, horizon, first, end, left_out_below);
        if (!run) return with_total(scaled_sum{});
        kept_first = first + (run->first - first) / afresh_chunk * afresh_chunk;
        kept_last = run->second;
    }
    const scaled_sum summed =
        sum_in_chunks(kept_first, kept_last, afresh_chunk, threads, [&](std::uint64_t a, std::uint64_t b) {
            scaled_sum piece;
            if (spent.load(std::memory_order_relaxed) > work_budget) return piece;
            double chunk_work = 0;
            for (std::uint64_t k = a; k <= b; ++k) {
                const double log_exit = log_pmf(odds, span * k - bankroll, k);
                chunk_work += 5;
                if (log_exit + log_stays_below_start_bound(odds, horizon - (span * k - bankroll)) < left_out_below)
                    continue;
                piece.add_log(log_exit + stays(k, chunk_work));
            }
            spent.fetch_add(chunk_work, std::memory_order_relaxed);
            return piece;
        });
    if (spent.load() > work_budget) return std::nullopt;
    return with_total(added(at_base, summed));
}

}  // namespace martingale::odds
