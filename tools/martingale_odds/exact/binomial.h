#pragma once

#include <cstdint>

namespace martingale::odds {

// The binomial law of n independent trials that each succeed with chance p (0 < p < 1),
// computed to the last few bits however large n is or however far out in a tail.

// log P(X = k), X ~ binomial(n, p), by Loader's saddle-point form: the deviance bd0 and the
// error of Stirling's formula are each computed without cancellation, where a difference of
// lgamma values would lose about log10(n) digits. -infinity for k > n.
double binomial_log_pmf(std::uint64_t n, std::uint64_t k, double p, double log_p, double log_q);

// log P(X >= k) and log P(X <= k): sums of positive terms, started at the term next to the
// cut and stopped when what is left is, by the law's log-concavity, below 2^-60 of the sum.
// The tail holding the mode is 1 minus the other one.
double binomial_log_upper_tail(std::uint64_t n, std::uint64_t k, double p);
double binomial_log_lower_tail(std::uint64_t n, std::uint64_t k, double p);

}  // namespace martingale::odds
