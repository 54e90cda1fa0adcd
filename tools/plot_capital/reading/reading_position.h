#pragma once

#include <cstdint>

namespace plot_capital {

// How far the reading has come: the lines read, the series number of the last one, and the
// bytes of the input they take.
struct reading_position {
    std::uint64_t lines = 0;
    std::int64_t series_number = 0;
    std::uint64_t bytes = 0;
};

// Told of the reading's position every `every_lines` lines (often enough for a display that
// changes a few times a second, seldom enough to cost nothing next to reading the lines).
class reading_observer {
public:
    static constexpr std::uint64_t every_lines = 4096;

    virtual ~reading_observer() = default;
    virtual void reached(const reading_position& position) = 0;
};

}  // namespace plot_capital
