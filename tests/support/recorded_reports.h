#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "reporting/vocabulary/progress_line.h"

namespace martingale {

// A line's four numbers in test messages: {series_number, wins, losses, capital}.
inline std::ostream& operator<<(std::ostream& out, const progress_line& line) {
    return out << "{" << line.series_number << ", " << line.wins << ", " << line.losses << ", " << line.capital << "}";
}

// A report sink that keeps every report it is given.
struct recorded_reports {
    std::vector<progress_line> reports;

    void operator()(const progress_line& line) { reports.push_back(line); }
};

// A report sink that only counts the reports it is given.
struct counted_reports {
    std::uint64_t count = 0;

    void operator()(const progress_line&) { ++count; }
};

}  // namespace martingale
