#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "reporting/progress_line.h"

namespace martingale {

// A line's four numbers in test messages: {series_number, wins, losses, capital}.
inline std::ostream& operator<<(std::ostream& out, const progress_line& line) {
    return out << "{" << line.series_number << ", " << line.wins << ", " << line.losses << ", " << line.capital << "}";
}

// A report sink that keeps every report it is given.
struct recorded_reports {
    std::vector<progress_line> reports;

    void operator()(std::int32_t series_number, std::int32_t wins, std::int32_t losses, std::int32_t capital) {
        reports.push_back({series_number, wins, losses, capital});
    }
};

// A report sink that only counts the reports it is given.
struct counted_reports {
    std::uint64_t count = 0;

    void operator()(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++count; }
};

}  // namespace martingale
