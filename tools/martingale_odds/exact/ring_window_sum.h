#pragma once

#include <cstdint>
#include <vector>

namespace martingale::odds {

// The sum over the last `width` values pushed of value * growth^age, the newest of age 1,
// carried from one push to the next, S' = growth (S + value) - growth^(width+1) oldest, with
// the oldest value read from a ring of the last `width`. Carried this way the sum also
// carries solutions of its recurrence that the window's own sum lacks, which grow by up to
// growth (1 + factor) a push from what each rounding starts. Every `refresh` pushes the sum
// is therefore made afresh from the ring, as a sum of positive terms, so that a rounding's
// error has grown by at most that growth to the power `refresh` before it is gone; the caller
// chooses `refresh` to keep it small. Two operations a push against the four and a rebuild of
// the window of additions only (aged_window_sum).
//
// The ring and the weights are kept in doubles, so that the sum made afresh is a dot product
// of eight chains side by side: each value is rounded once to 1e-16 of itself, an error that
// the renewal carries on no further than a value off by as much.
class ring_window_sum {
public:
    ring_window_sum(std::uint64_t width, long double growth, std::uint64_t refresh);

    long double sum() const { return sum_; }
    void push(long double value) {
        double& oldest = ring_[newest_ = newest_ == 0 ? ring_.size() - 1 : newest_ - 1];
        sum_ = growth_ * (sum_ + value) - oldest_weight_ * oldest;
        oldest = static_cast<double>(value);
        if (++since_refresh_ == refresh_) make_afresh();
    }

    // Pushes factor * sum() again and again, handing each value pushed to `take` until it
    // returns false. The sum moves on as S' = (growth S + (growth factor) S) - growth^(width+1)
    // oldest, in a local so that the next value waits on a multiplication, an addition and a
    // subtraction only. (1 + factor) is not formed: rounded, it would move a small factor by
    // one unit of 1 in its last place, far more than the factor's own.
    template <class Take>
    void push_scaled_sums(long double factor, Take&& take) {
        const long double grown = growth_, grown_share = growth_ * factor, oldest_weight = oldest_weight_;
        double* const ring = ring_.data();
        const std::size_t width = ring_.size();
        for (bool more = true; more;) {
            long double sum = sum_;
            std::size_t newest = newest_;
            std::uint64_t pushes = 0;
            const std::uint64_t left = refresh_ - since_refresh_;
            while (more && pushes < left) {
                const long double value = factor * sum;
                newest = newest == 0 ? width - 1 : newest - 1;
                sum = (grown * sum + grown_share * sum) - oldest_weight * ring[newest];
                ring[newest] = static_cast<double>(value);
                ++pushes;
                more = take(value);
            }
            sum_ = sum;
            newest_ = newest;
            since_refresh_ += pushes;
            if (since_refresh_ == refresh_) make_afresh();
        }
    }

private:
    void make_afresh();

    long double growth_;
    long double oldest_weight_;  // growth^(width+1)
    std::uint64_t refresh_;
    std::uint64_t since_refresh_ = 0;
    long double sum_ = 0;
    // The values from the newest at newest_ to the oldest, onwards around the ring; ages go
    // up with the index, so that the weights, growth^age from age 1, are read alongside.
    std::vector<double> ring_;
    std::vector<double> weights_;
    std::size_t newest_ = 0;
};

}  // namespace martingale::odds
