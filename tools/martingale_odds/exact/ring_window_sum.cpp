#include "ring_window_sum.h"

#include <cmath>

namespace martingale::odds {
namespace {

// The sum of a[i] w[i] over n terms, in eight chains side by side.
long double dot(const double* a, const double* w, std::size_t n) {
    double sums[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (std::size_t lane = 0; lane < 8; ++lane) sums[lane] += a[i + lane] * w[i + lane];
    for (std::size_t lane = 0; i < n; ++i, ++lane) sums[lane] += a[i] * w[i];
    long double total = 0;
    for (const double s : sums) total += s;
    return total;
}

}  // namespace

ring_window_sum::ring_window_sum(std::uint64_t width, long double growth, std::uint64_t refresh)
    : growth_(growth),
      oldest_weight_(std::pow(growth, static_cast<long double>(width + 1))),
      refresh_(refresh),
      ring_(width, 0),
      weights_(width) {
    // growth^age by a running product in long double, set afresh from pow every 1024 ages.
    long double weight = 0;
    for (std::size_t age = 1; age <= width; ++age) {
        weight = age % 1024 == 1 ? std::pow(growth, static_cast<long double>(age)) : weight * growth;
        weights_[age - 1] = static_cast<double>(weight);
    }
}

void ring_window_sum::make_afresh() {
    since_refresh_ = 0;
    // Ages 1 .. width - newest_ from newest_ to the ring's end, the older ones from its start.
    const std::size_t width = ring_.size(), to_end = width - newest_;
    sum_ = dot(ring_.data() + newest_, weights_.data(), to_end) + dot(ring_.data(), weights_.data() + to_end, newest_);
}

}  // namespace martingale::odds
