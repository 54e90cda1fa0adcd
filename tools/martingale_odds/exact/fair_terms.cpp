#include "fair_terms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "binomial.h"
#include "wide_vectors.h"

namespace martingale::odds {
namespace {

constexpr double half_log_two_pi = 0.91893853320467274178;
// log 2 in two parts, the first with its last 32 bits zero, so that n log2_high is exact for
// the n below.
constexpr double log2_high = 6.93147180369123816490e-01, log2_low = 1.90821492927058770002e-10;

// 1/i! for i = 0 .. 13.
constexpr std::array<double, 14> exp_coefficients = [] {
    std::array<double, 14> c{};
    double factorial = 1;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (i > 0) factorial *= static_cast<double>(i);
        c[i] = 1 / factorial;
    }
    return c;
}();

// e^x for |x| <= 700, by its own form so that a loop over it vectorises: x = n log 2 + y with
// n the nearest integer to x / log 2 (by the 1.5 2^52 shift) and |y| <= 0.35, e^y by its
// Taylor polynomial to y^13 (the rest below 4e-18), 2^n put into the exponent's bits. A few
// units of 2^-53 off, as the library's is within one.
inline double exp_of(double x) {
    constexpr double shift = 0x1.8p52, log2_e = 1.44269504088896338700;
    const double shifted = x * log2_e + shift;
    const double n = shifted - shift;
    const double y = (x - n * log2_high) - n * log2_low;
    double p = exp_coefficients[13];
    for (std::size_t i = 13; i-- > 0;) p = p * y + exp_coefficients[i];
    // The low bits of `shifted` hold n: (n + 1023) << 52 is 2^n.
    const std::uint64_t power = (std::bit_cast<std::uint64_t>(shifted) + 1023) << 52;
    return p * std::bit_cast<double>(power);
}

// 1/(2i + 1) for i = 0 .. 11.
constexpr std::array<double, 12> odd_reciprocals = [] {
    std::array<double, 12> c{};
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = 1 / static_cast<double>(2 * i + 1);
    return c;
}();

// log y for a positive normal y, likewise: y = m 2^e with m in [sqrt(1/2), sqrt(2)), read from
// the bits, and log m = 2 atanh(z) with z = (m - 1)/(m + 1), |z| <= 0.172, by its series to
// z^23 (the rest below 1e-19 of it). The exponent goes to a double through the bits of
// 2^52 + 2048 + e, as the plain AVX-512 set converts no 64-bit integers.
inline double log_of(double y) {
    constexpr std::int64_t root_half = 0x3fe6a09e667f3bcd;  // the bits of sqrt(1/2)
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(y);
    const std::int64_t e = (static_cast<std::int64_t>(bits) - root_half) >> 52;
    const double m = std::bit_cast<double>(bits - (static_cast<std::uint64_t>(e) << 52));
    const double exponent =
        std::bit_cast<double>(0x4330000000000000 + static_cast<std::uint64_t>(e + 2048)) - (0x1p52 + 2048);
    const double z = (m - 1) / (m + 1), zz = z * z;
    double p = odd_reciprocals[11];
    for (std::size_t i = 11; i-- > 0;) p = p * zz + odd_reciprocals[i];
    return exponent * log2_high + (exponent * log2_low + 2 * z * p);
}

// log(n!) - log(sqrt(2 pi n) (n/e)^n) for n > 500: 1/(12 n) - 1/(360 n^3), the next term,
// 1/(1260 n^5), below 3e-17.
inline double stirling_error_beyond_500(double n) {
    const double inverse = 1 / n;
    return inverse * (1.0 / 12 - (1.0 / 360) * inverse * inverse);
}

constexpr std::size_t block_size = 128;

// The deviance x log(x/m) + m - x of a block: by its series in v = (x - m)/(x + m) when
// `near` (every |v| below about 0.1), as many terms as the block's largest |v| needs for the
// rest to be below 2^-56 of the deviance; else from the logarithm.
WIDE_VECTORS void deviances(const double* x, const double* m, double* out, std::size_t count, bool near) {
    if (!near) {
        for (std::size_t j = 0; j < count; ++j) out[j] = x[j] * log_of(x[j] / m[j]) + m[j] - x[j];
        return;
    }
    double v[block_size], term[block_size], largest = 0;
    for (std::size_t j = 0; j < count; ++j) {
        v[j] = (x[j] - m[j]) / (x[j] + m[j]);
        out[j] = (x[j] - m[j]) * v[j];
        term[j] = 2 * x[j] * v[j];
        largest = std::max(largest, v[j] * v[j]);
    }
    // The terms after the i-th are below v^(2i) of the first one, itself about the deviance.
    std::size_t terms = 1;
    for (double rest = largest; rest > 0x1p-56 && terms < odd_reciprocals.size() - 1; rest *= largest) ++terms;
    for (std::size_t i = 1; i <= terms; ++i) {
        const double weight = odd_reciprocals[i];
        for (std::size_t j = 0; j < count; ++j) {
            term[j] *= v[j] * v[j];
            out[j] += term[j] * weight;
        }
    }
}

WIDE_VECTORS void exponentials(double* x, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) x[j] = x[j] < -700 ? 0 : exp_of(x[j]);
}

WIDE_VECTORS void saddle_point_rest(const double* kk, const double* r, const double* n, const double* x,
                                    const double* deviance, double* log_term, std::size_t count, double constant) {
    for (std::size_t j = 0; j < count; ++j) {
        const double rest_exit = r[j] - kk[j], rest_stay = n[j] - x[j];
        const double stirling = stirling_error_beyond_500(r[j]) - stirling_error_beyond_500(kk[j]) -
                                stirling_error_beyond_500(rest_exit) + stirling_error_beyond_500(n[j]) -
                                stirling_error_beyond_500(x[j]) - stirling_error_beyond_500(rest_stay);
        const double roots = 0.5 * log_of((r[j] / (kk[j] * rest_exit)) * (n[j] / (x[j] * rest_stay)));
        log_term[j] = constant + stirling - deviance[j] + roots;
    }
}

}  // namespace

scaled_sum fair_terms(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon, std::uint64_t from,
                      std::uint64_t to, double scale) {
    const std::uint64_t span = odds.span;
    const std::uint64_t last = (horizon - 1 + bankroll) / span;  // L
    const double q = odds.lost, s = odds.won;
    const auto exact_log_term = [&](std::uint64_t k) {
        const std::uint64_t r = span * k - bankroll;
        return binomial_log_pmf(r, k, q, odds.log_lost, odds.log_won) + odds.log_won +
               binomial_log_pmf(horizon - 1 - r, last - k, q, odds.log_lost, odds.log_won);
    };
    scaled_sum run;
    run.scale = scale;
    double kk[block_size], r[block_size], n[block_size], x[block_size], mean[block_size], other[block_size];
    double deviance[block_size], log_term[block_size];
    for (std::uint64_t block = from; block <= to; block += block_size) {
        const std::uint64_t count = std::min<std::uint64_t>(block_size, to - block + 1);
        const std::uint64_t end = block + count - 1;
        // Every factor is smallest at one end of the block: k, r and r - k at its first term,
        // x = L - k, n = H - 1 - r and n - x at its last.
        const std::uint64_t r_first = span * block - bankroll, n_last = horizon - 1 - (span * end - bankroll);
        const bool large = block > 500 && r_first - block > 500 && last - end > 500 && n_last - (last - end) > 500;
        // The exit's deviances, of k against r q and of r - k against r s, are of the series'
        // form from some k on (each its own), the stay's always (its x is within 1 of its
        // mean): a block on one side of both is summed side by side.
        const auto near_of = [](double at, double mean) { return std::fabs(at - mean) < 0.1 * (at + mean); };
        const auto exit_near = [&](std::uint64_t k) {
            const double kd = static_cast<double>(k), rd = static_cast<double>(span * k - bankroll);
            return std::pair{near_of(kd, rd * q), near_of(rd - kd, rd * s)};
        };
        const auto [lost_near, won_near] = exit_near(block);
        if (!large || exit_near(end) != std::pair{lost_near, won_near}) {
            for (std::uint64_t k = block; k <= end; ++k) run.add_log(exact_log_term(k));
            continue;
        }
        const std::size_t size = static_cast<std::size_t>(count);
        for (std::size_t j = 0; j < size; ++j) {
            const std::uint64_t k = block + j, rr = span * k - bankroll;
            kk[j] = static_cast<double>(k);
            r[j] = static_cast<double>(rr);
            n[j] = static_cast<double>(horizon - 1 - rr);
            x[j] = static_cast<double>(last - k);
        }
        // The four deviances: the exit's k against r q and r - k against r s, the stay's x
        // against n q and n - x against n s.
        for (std::size_t j = 0; j < size; ++j) mean[j] = r[j] * q;
        deviances(kk, mean, deviance, size, lost_near);
        for (std::size_t j = 0; j < size; ++j) {
            other[j] = r[j] - kk[j];
            mean[j] = r[j] * s;
        }
        deviances(other, mean, log_term, size, won_near);
        for (std::size_t j = 0; j < size; ++j) deviance[j] += log_term[j];
        for (std::size_t j = 0; j < size; ++j) mean[j] = n[j] * q;
        deviances(x, mean, log_term, size, true);
        for (std::size_t j = 0; j < size; ++j) deviance[j] += log_term[j];
        for (std::size_t j = 0; j < size; ++j) {
            other[j] = n[j] - x[j];
            mean[j] = n[j] * s;
        }
        deviances(other, mean, log_term, size, true);
        for (std::size_t j = 0; j < size; ++j) deviance[j] += log_term[j];
        saddle_point_rest(kk, r, n, x, deviance, log_term, size, odds.log_won - 2 * half_log_two_pi);
        const double top = *std::max_element(log_term, log_term + size);
        if (top - run.scale > 600) {
            run.sum *= std::exp(run.scale - top);
            run.scale = top;
        }
        for (std::size_t j = 0; j < size; ++j) log_term[j] -= run.scale;
        exponentials(log_term, size);
        double sums[4] = {0, 0, 0, 0};
        for (std::size_t j = 0; j < size; ++j) sums[j % 4] += log_term[j];
        run.sum += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
    return run;
}

}  // namespace martingale::odds
