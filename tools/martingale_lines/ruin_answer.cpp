#include "tools/martingale_lines/ruin_answer.h"

#include <string>

#include "reporting/progress_line_writer.h"
#include "simulation/period/bankroll_ruin.h"
#include "simulation/period/place_of_line.h"

namespace martingale_lines {
namespace {

// A series number in decimal, however wide: the stream library prints no 128-bit number.
std::string decimal(martingale::wide_series_number number) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(number % 10)));
        number /= 10;
    } while (number != 0);
    return digits;
}

}  // namespace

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
