#pragma once

#include <cstdint>

#include "chunked_sum.h"
#include "series_odds.h"

namespace martingale::odds {

// At a fair table with more than 5 bets a series, the terms k = from .. to of the sum over the
// last exit, P(K_r = k) s P(K_{H-1-r} = L - k) with r = M k - B and L = (H - 1 + B) / M, each
// computed afresh, relative to e^scale (raised where a term would pass e^600 of it). A block
// of terms at a time, side by side: the saddle-point form of both chances with one logarithm
// for their two square roots, and the logarithms and exponentials by this file's own forms,
// which vectorise; a block that holds a term with a factor of 500 or less, or whose deviances
// are not all of one form, is computed term by term by the saddle-point form itself.
scaled_sum fair_terms(const series_odds& odds, std::uint64_t bankroll, std::uint64_t horizon, std::uint64_t from,
                      std::uint64_t to, double scale);

}  // namespace martingale::odds
