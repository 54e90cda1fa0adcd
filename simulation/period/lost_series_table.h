#pragma once

#include <cstdint>
#include <span>

namespace martingale {

// The widest gap the table holds between one lost series and the next, and between the
// period's start and the first: in this generator's period the widest is 14,164 series.
// With no gap wider, the 16 bits the table keeps of each position are enough to tell
// whether it lies before the end of a window (see loss_group_count.h).
inline constexpr std::uint32_t widest_loss_gap = 32'767;

// Where the lost series of one period fall: the number of each lost series counted from
// the period's first series, modulo 2^16, which keeps the table small. The positions go
// into storage that the table's owner supplies, filled in order while the period is
// played; then the table is finished with the period's length. Anything it cannot hold
// (a gap wider than widest_loss_gap among them) leaves it unfit for use, never wrong.
class lost_series_table {
public:
    constexpr explicit lost_series_table(std::span<std::uint16_t> low_positions) : low_positions_{low_positions} {}

    // Adds a lost series at `position`, after those added so far. Returns false, and
    // leaves the table unfit for good, when it cannot hold it.
    constexpr bool add(std::uint32_t position) {
        const bool fits = !finished_ && count_ < low_positions_.size() && (count_ == 0 || position > last_position_) &&
                          position - last_position_ <= widest_loss_gap;
        if (!fits) {
            unfit_ = true;
            return false;
        }
        low_positions_[count_++] = static_cast<std::uint16_t>(position);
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

    constexpr std::uint32_t period_series() const { return period_series_; }
    constexpr std::uint32_t loss_count() const { return count_; }
    // The positions modulo 2^16 from that of lost series `index` on, index < loss_count().
    constexpr const std::uint16_t* low_positions_from(std::uint32_t index) const {
        return low_positions_.data() + index;
    }

private:
    std::span<std::uint16_t> low_positions_;
    std::uint32_t count_ = 0;
    std::uint32_t last_position_ = 0;
    std::uint32_t period_series_ = 0;
    bool finished_ = false;
    bool unfit_ = false;
};

}  // namespace martingale
