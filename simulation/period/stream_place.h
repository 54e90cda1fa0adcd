#pragma once

#include <cstdint>

#include "simulation/period/loss_window_cursor.h"
#include "simulation/series_tally.h"

namespace martingale {

// A place in the endless stream, between one line and the next: the tally after the
// series played so far, and the cursor at the next series' place in the period.
struct stream_place {
    series_tally tally;
    loss_window_cursor cursor;
};

}  // namespace martingale
