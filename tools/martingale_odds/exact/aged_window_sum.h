#pragma once

#include <cstdint>
#include <vector>

namespace martingale::odds {

// The sum over the last `width` values pushed of value * growth^age, the newest of age 1,
// by additions only (growth >= 1): the newer values in a running sum that grows by the
// factor with each push, the older ones in suffix sums made when they move out of it.
// Taking the oldest value out of a running sum would subtract the largest term.
class aged_window_sum {
public:
    aged_window_sum(std::uint64_t width, long double growth);

    long double sum() const;
    void push(long double value);
    // Pushes factor * sum() again and again, handing each value pushed to `take` until it
    // returns false.
    template <class Take>
    void push_scaled_sums(long double factor, Take&& take) {
        for (;;) {
            const long double value = factor * sum();
            push(value);
            if (!take(value)) return;
        }
    }

private:
    std::uint64_t width_;
    long double growth_;
    std::vector<long double> newer_;  // the values of the running sum, oldest first
    long double newer_sum_ = 0;       // sum of value * growth^age over newer_
    std::vector<long double> older_;  // suffix sums over the older values, as when made
    std::uint64_t oldest_ = 0;        // the first of older_ still in the window
    long double older_growth_ = 1;    // growth^(pushes since older_ was made)
};

}  // namespace martingale::odds
