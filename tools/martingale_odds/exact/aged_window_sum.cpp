#include "aged_window_sum.h"

namespace martingale::odds {

aged_window_sum::aged_window_sum(std::uint64_t width, long double growth) : width_(width), growth_(growth) {}

long double aged_window_sum::sum() const {
    const long double older = oldest_ < older_.size() ? older_growth_ * older_[oldest_] : 0;
    return older + newer_sum_;
}

void aged_window_sum::push(long double value) {
    newer_sum_ = growth_ * (newer_sum_ + value);
    older_growth_ *= growth_;
    newer_.push_back(value);
    if ((older_.size() - oldest_) + newer_.size() <= width_) return;
    if (oldest_ == older_.size()) {
        // The running sum moves into suffix sums, the newest value of age 1.
        older_.assign(newer_.size(), 0);
        long double suffix = 0, weight = growth_;
        for (std::size_t i = newer_.size(); i-- > 0;) {
            suffix += weight * newer_[i];
            older_[i] = suffix;
            weight *= growth_;
        }
        oldest_ = 0;
        older_growth_ = 1;
        newer_.clear();
        newer_sum_ = 0;
    }
    ++oldest_;
}

}  // namespace martingale::odds
