#pragma once

#include <cstdint>
#include <string>

#include "tools/plot_capital/chart_model.h"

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

// Reads every line from `fd`, checks it is the program's next progress line (the first being
// line `first_stream_line` of its output) and adds it to `chart`, telling `observer`, if
// any, how far it has come. Throws chart_error naming the first bad line. Returns the
// unfinished last line, empty if the input ends in a newline.
std::string read_walk(int fd, std::int64_t first_stream_line, chart_builder& chart,
                      reading_observer* observer = nullptr);

}  // namespace plot_capital
