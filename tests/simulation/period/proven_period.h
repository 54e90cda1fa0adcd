#pragma once

#include <cstdint>
#include <vector>

#include "simulation/period/period_engine.h"
#include "simulation/period/period_loss_index.h"

namespace martingale {

// An engine that has played and proven the first period, with the coarse index of its
// table, made once for all the tests of a test program: the first period costs a tenth
// of a second. Every test starts the engine where it needs it.
struct proven_period {
    std::vector<std::uint16_t> table_storage;
    period_engine engine;
    period_loss_index index;

    static proven_period& shared();

    // Line `line` (from 1), started at its place from the index.
    progress_line line_at(std::uint64_t line);

private:
    proven_period();
};

}  // namespace martingale
