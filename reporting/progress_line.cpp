#include "reporting/progress_line.h"

namespace martingale {

void write_progress_line(std::ostream& out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                         std::int32_t capital) {
    out << "Serie numero:" << series_number << " Vittorie:" << wins << " Sconfitte:" << losses
        << " Capitale=" << capital << '\n';
}

}  // namespace martingale
