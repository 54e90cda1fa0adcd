#include "binomial.h"

#include <array>
#include <cmath>
#include <limits>

namespace martingale::odds {
namespace {

constexpr double half_log_two_pi = 0.91893853320467274178;

// log(n!) - log(sqrt(2 pi n) (n/e)^n), the error of Stirling's formula: from the exact
// factorial for small n, from its asymptotic series beyond.
double stirling_error(std::uint64_t n) {
    static const std::array<double, 16> small = [] {
        std::array<double, 16> errors{};
        long double log_factorial = 0;
        for (unsigned i = 1; i < errors.size(); ++i) {
            log_factorial += std::log(static_cast<long double>(i));
            const long double x = i;
            errors[i] = static_cast<double>(log_factorial - (x + 0.5L) * std::log(x) + x -
                                            static_cast<long double>(half_log_two_pi));
        }
        return errors;
    }();
    if (n < small.size()) return small[n];
    const double x = static_cast<double>(n), xx = x * x;
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
    if (n > 500) return (s0 - s1 / xx) / x;
    if (n > 80) return (s0 - (s1 - s2 / xx) / xx) / x;
    if (n > 35) return (s0 - (s1 - (s2 - s3 / xx) / xx) / xx) / x;
    return (s0 - (s1 - (s2 - (s3 - s4 / xx) / xx) / xx) / xx) / x;
}

// x log(x / m) + m - x, without cancellation when x is near m.
double deviance(double x, double m) {
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        const double v = (x - m) / (x + m);
        double sum = (x - m) * v;
        double term = 2 * x * v;
        const double vv = v * v;
        for (int j = 1; j < 1000; ++j) {
            term *= vv;
            const double next = sum + term / (2 * j + 1);
            if (next == sum) return sum;
            sum = next;
        }
        return sum;
    }
    return x * std::log(x / m) + m - x;
}

}  // namespace

double binomial_log_pmf(std::uint64_t n, std::uint64_t k, double p, double log_p, double log_q) {
    if (k > n) return -std::numeric_limits<double>::infinity();
    const double q = 1 - p;
    if (k == 0) return static_cast<double>(n) * log_q;
    if (k == n) return static_cast<double>(n) * log_p;
    const double nn = static_cast<double>(n), kk = static_cast<double>(k), rest = static_cast<double>(n - k);
    return stirling_error(n) - stirling_error(k) - stirling_error(n - k) - deviance(kk, nn * p) -
           deviance(rest, nn * q) + 0.5 * std::log(nn / (kk * rest)) - half_log_two_pi;
}

namespace {

// log of the sum of P(X = j) for j from `from` stepping by `step` (+1 or -1) while j stays in
// [0, n], the terms falling away from the mode (the caller starts at or beyond it).
double log_tail_from(std::uint64_t n, std::uint64_t from, int step, double p) {
    const double q = 1 - p, log_p = std::log(p), log_q = std::log1p(-p);
    const double first = binomial_log_pmf(n, from, p, log_p, log_q);
    const double nn = static_cast<double>(n);
    double sum = 1, term = 1;
    std::uint64_t j = from;
    while (step > 0 ? j < n : j > 0) {
        const double jj = static_cast<double>(j);
        // P(j+1)/P(j) = (n-j)/(j+1) * p/q; P(j-1)/P(j) = j/(n-j+1) * q/p.
        const double ratio = step > 0 ? (nn - jj) / (jj + 1) * p / q : jj / (nn - jj + 1) * q / p;
        term *= ratio;
        sum += term;
        j = step > 0 ? j + 1 : j - 1;
        // The ratios only fall from here on: what is left is below term * ratio / (1 - ratio).
        if (ratio < 1 && term * ratio < 0x1p-60 * sum * (1 - ratio)) break;
    }
    return first + std::log(sum);
}

}  // namespace

double binomial_log_upper_tail(std::uint64_t n, std::uint64_t k, double p) {
    if (k == 0) return 0;
    if (k > n) return -std::numeric_limits<double>::infinity();
    const double mode = std::floor((static_cast<double>(n) + 1) * p);
    if (static_cast<double>(k) > mode) return log_tail_from(n, k, +1, p);
    return std::log1p(-std::exp(log_tail_from(n, k - 1, -1, p)));
}

double binomial_log_lower_tail(std::uint64_t n, std::uint64_t k, double p) {
    if (k >= n) return 0;
    const double mode = std::floor((static_cast<double>(n) + 1) * p);
    if (static_cast<double>(k) < mode) return log_tail_from(n, k, -1, p);
    return std::log1p(-std::exp(log_tail_from(n, k + 1, +1, p)));
}

}  // namespace martingale::odds
