#pragma once

#include <cstdint>

#include "simulation/period/lost_series_table.h"

namespace martingale {

// Calls visit(index, position) for every lost series of `table` in order, with its whole
// position in the period. The table keeps 16 bits of each position, and no gap between
// two lost series (or from the period's start to the first) reaches 2^16, so each
// position is the one before plus the gap between their low 16 bits, taken modulo 2^16:
// from 65,530 to low bits 4, the gap is (4 - 65,530) mod 2^16 = 10.
template <class visitor>
constexpr void for_each_lost_series(const lost_series_table& table, visitor&& visit) {
    std::uint32_t position = 0;
    for (std::uint32_t index = 0; index < table.loss_count(); ++index) {
        const std::uint16_t low = *table.low_positions_from(index);
        position += static_cast<std::uint16_t>(low - static_cast<std::uint16_t>(position));
        visit(index, position);
    }
}

}  // namespace martingale
