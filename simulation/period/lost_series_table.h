#pragma once

#include <cstdint>
#include <limits>
#include <span>

namespace martingale {

// Where the lost series of one period fall, as the gaps between their positions: the
// number of each lost series counted from the period's first series, less that of the
// lost series before it (the first one's gap is its position). Gaps of 16 bits keep
// the table small; in this generator's period the largest gap is 14,164 series.
// The gaps go into storage that the table's owner supplies, filled in order while the
// period is played; then the table is finished with the period's length. Anything it
// cannot hold leaves it unfit for use, never wrong.
class lost_series_table {
public:
    constexpr explicit lost_series_table(std::span<std::uint16_t> gaps) : gaps_{gaps} {}

    // Adds a lost series at `position`, after those added so far. Returns false, and
    // leaves the table unfit for good, when it cannot hold it.
    constexpr bool add(std::uint32_t position) {
        const std::uint32_t gap = position - last_position_;
        const bool fits = !finished_ && count_ < gaps_.size() && (count_ == 0 || position > last_position_) &&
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
    constexpr bool finish(std::uint32_t series) {
        if (finished_ || series == 0 || (count_ != 0 && last_position_ >= series)) {
            unfit_ = true;
        }
        finished_ = true;
        period_series_ = series;
        return !unfit_;
    }

    constexpr bool fit_for_use() const { return finished_ && !unfit_; }
    constexpr std::uint32_t period_series() const { return period_series_; }
    constexpr std::uint32_t loss_count() const { return count_; }
    // The gap before lost series `index`, index < loss_count().
    constexpr std::uint32_t gap(std::uint32_t index) const { return gaps_[index]; }
    // The gaps from the one before lost series `index` on, index < loss_count().
    constexpr const std::uint16_t* gaps_from(std::uint32_t index) const { return gaps_.data() + index; }

private:
    std::span<std::uint16_t> gaps_;
    std::uint32_t count_ = 0;
    std::uint32_t last_position_ = 0;
    std::uint32_t period_series_ = 0;
    bool finished_ = false;
    bool unfit_ = false;
};

}  // namespace martingale
