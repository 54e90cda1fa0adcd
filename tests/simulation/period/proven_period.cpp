#include "tests/simulation/period/proven_period.h"

#include <stdexcept>

#include "simulation/kernels/block_kernel_choice.h"
#include "simulation/period/place_of_line.h"

namespace martingale {

namespace {

const lost_series_table& proven_table(period_engine& engine) {
    if (!engine.play_first_period()) {
        throw std::logic_error("the first period does not prove the replay");
    }
    return engine.table();
}

}  // namespace

proven_period::proven_period()
    : table_storage(period_loss_capacity),
      engine{table_storage, fastest_block_kernel().book_blocks},
      index{proven_table(engine)} {}

proven_period& proven_period::shared() {
    static proven_period period;
    return period;
}

progress_line proven_period::line_at(std::uint64_t line) {
    engine.start_at(place_of_line(index, line));
    progress_line made;
    engine.play_to_next_line([&](const progress_line& reported) { made = reported; });
    return made;
}

}  // namespace martingale
