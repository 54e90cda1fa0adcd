#pragma once

#include <cstdint>

#include "reporting/output_stream.h"
#include "simulation/period/period_engine.h"
#include "simulation/period/period_loss_index.h"

namespace martingale_lines {

// Writes where a bankroll of `bankroll` units runs out, as four labelled lines, and then
// the first line of the stream that shows it, made by `engine` (which replays) from its
// place in `index`:
//   bankroll: 1000
//   series: 644
//   capital: -1403
//   line: 1
//   Serie numero:10000 Vittorie:9989 Sconfitte:12 Capitale=-2287
// Returns false when the capital never gets so low, having written nothing.
bool write_ruin_answer(martingale::period_engine& engine, const martingale::period_loss_index& index,
                       std::uint64_t bankroll, martingale::output_stream& out);

}  // namespace martingale_lines
