#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plot_capital/reading/line_reader.h"
#include "plot_capital/reading/reading_position.h"
#include "plot_capital/reading/stream_sample.h"
#include "plot_capital/reading/walk_point.h"

namespace plot_capital {

// What the reading feeds: each point of the walk, in order.
class walk_sink {
public:
    virtual ~walk_sink() = default;
    virtual void add(const walk_point& point) = 0;
};

// Reads every line from `fd`, `chunk_size` bytes at a time, checks it is the program's next
// progress line of `sample` (the first being line sample.first_line of its output, the next
// sample.every lines on) and adds it to
// `sink`, telling `observer`, if any, how far it has come. Throws chart_error naming the
// input as `input_name` and the first bad line: "data.txt:3: not a progress line: ...".
// Returns the unfinished last line, empty if the input ends in a newline.
std::string read_walk(int fd, std::string_view input_name, const stream_sample& sample, walk_sink& sink,
                      reading_observer* observer = nullptr, std::size_t chunk_size = line_reader::default_chunk_size);

}  // namespace plot_capital
