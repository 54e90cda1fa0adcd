#include "tools/martingale_lines/ruin_answer.h"

#include <string>

#include "reporting/progress_line_writer.h"
#include "simulation/period/bankroll_ruin.h"
#include "simulation/period/place_of_line.h"
#include "tools/martingale_lines/wide_decimal.h"

namespace martingale_lines {

bool write_ruin_answer(martingale::period_engine& engine, const martingale::period_loss_index& index,
                       std::uint64_t bankroll, martingale::output_stream& out) {
    using namespace martingale;
    const std::optional<bankroll_ruin> ruin = bankroll_ruin_finder{engine.table()}.ruin_of(bankroll);
    if (!ruin) {
        return false;
    }
    out << "bankroll: " << bankroll << "\nseries: " << decimal(ruin->series_number) << "\ncapital: " << ruin->capital
        << "\nline: " << ruin->line << '\n';
    progress_line_odometer odometer;
    engine.start_at(place_of_line(index, ruin->line));
    engine.play_to_next_line(progress_line_writer{out, odometer});
    return true;
}

}  // namespace martingale_lines
