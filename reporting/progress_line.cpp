#include "reporting/progress_line.h"

namespace martingale {

void write_progress_line(std::ostream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital) {
    out << series_number_label << series_number << wins_label << wins << losses_label << losses << capital_label
        << capital << '\n';
}

}  // namespace martingale
