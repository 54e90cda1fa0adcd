#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace martingale {

// Where the lost series of one period fall, as the gaps between their positions: the
// number of each lost series counted from the period's first series, less that of the
// lost series before it (the first one's gap is its position). Gaps of 16 bits keep
// the table small; in this stream's period the largest gap is 14,164 series.
// A table is filled in order while the period is played, then closed with the period's
// length. Anything it cannot hold leaves it unfit for use, never wrong.
template <std::size_t capacity>
class lost_series_table {
public:
    // Adds a lost series at `position`, after those added so far. Returns false, and
    // leaves the table unfit for good, when it cannot hold it.
    constexpr bool add(std::uint32_t position) {
        const std::uint32_t gap = position - last_position_;
        const bool fits = !closed_ && count_ < capacity && (count_ == 0 || position > last_position_) &&
                          gap <= std::numeric_limits<std::uint16_t>::max();
        if (!fits) {
            unfit_ = true;
            return false;
        }
        gaps_[count_++] = static_cast<std::uint16_t>(gap);
        last_position_ = position;
        return true;
    }

    // Ends the table: the period is `series` series long. Returns whether the table is
    // fit for use, that is every lost series was held and all of them fall in the period.
    constexpr bool close(std::uint32_t series) {
        if (closed_ || series == 0 || (count_ != 0 && last_position_ >= series)) {
            unfit_ = true;
        }
        closed_ = true;
        period_series_ = series;
        return !unfit_;
    }

    constexpr bool fit_for_use() const { return closed_ && !unfit_; }
    constexpr std::uint32_t period_series() const { return period_series_; }
    constexpr std::uint32_t loss_count() const { return count_; }
    // The gap before lost series `index`, index < loss_count().
    constexpr std::uint32_t gap(std::uint32_t index) const { return gaps_[index]; }

private:
    std::array<std::uint16_t, capacity> gaps_{};
    std::uint32_t count_ = 0;
    std::uint32_t last_position_ = 0;
    std::uint32_t period_series_ = 0;
    bool closed_ = false;
    bool unfit_ = false;
};

}  // namespace martingale
