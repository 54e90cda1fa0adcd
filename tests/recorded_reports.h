#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace martingale {

struct progress_report {
    std::int32_t series_number;
    std::int32_t wins;
    std::int32_t losses;
    std::int32_t capital;

    friend bool operator==(const progress_report&, const progress_report&) = default;
    friend std::ostream& operator<<(std::ostream& out, const progress_report& r) {
        return out << "{" << r.series_number << ", " << r.wins << ", " << r.losses << ", " << r.capital << "}";
    }
};

// A report sink that keeps every report it is given.
struct recorded_reports {
    std::vector<progress_report> reports;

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
