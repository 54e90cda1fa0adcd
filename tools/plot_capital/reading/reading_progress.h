#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "plot_capital/reading/reading_position.h"

namespace plot_capital {

// The reading's progress on one line of a terminal, redrawn a few times a second: the lines
// read, the series number reached, the lines per second and, for an input of known size,
// the share read and the time left. The rate, and the time left from it, are those of the
// last rate_window: a reading's speed changes as it goes (caches warm, a writer speeds up),
// and an average since the start trails it. Each redraw returns to the line's start and covers the
// one before; erase() blanks the line and returns to its start, so that what follows (the
// summary, a message) begins on a clean line. Nothing is drawn in the first refresh period,
// so a short reading shows nothing.
class reading_progress : public reading_observer {
public:
    using clock = std::chrono::steady_clock;
    static constexpr clock::duration refresh_period = std::chrono::milliseconds(250);
    static constexpr clock::duration rate_window = std::chrono::seconds(3);

    // `show` puts text on the terminal; `input_size` is the bytes to read, when known;
    // `columns` tells the terminal's width, which the line stays narrower than. It is asked
    // at every redraw, so that the line follows a terminal resized while it is read.
    reading_progress(std::function<void(std::string_view)> show, std::optional<std::uint64_t> input_size,
                     std::function<std::size_t()> columns, clock::time_point start = clock::now());
    ~reading_progress() override;
    reading_progress(const reading_progress&) = delete;
    reading_progress& operator=(const reading_progress&) = delete;

    void reached(const reading_position& position) override { reached_at(position, clock::now()); }
    void reached_at(const reading_position& position, clock::time_point now);

    // Blanks the line, if one is drawn.
    void erase();

    // The line for `position`, reached `elapsed` after `earlier`: the rate and the time left
    // are those from there.
    static std::string line(const reading_position& position, const reading_position& earlier, clock::duration elapsed,
                            std::optional<std::uint64_t> input_size);

private:
    std::function<void(std::string_view)> show_;
    std::optional<std::uint64_t> input_size_;
    // The text that takes the cursor back to where the line drawn begins, on a terminal now
    // `columns` wide; it clears what it passes when the line no longer fits one row.
    std::string back_to_line_start(std::size_t columns);

    std::function<std::size_t()> columns_;
    clock::time_point next_draw_;
    // The positions drawn in the last rate_window and the one before them, with their times,
    // oldest first; the start's position is the first.
    std::deque<std::pair<clock::time_point, reading_position>> recent_;
    std::size_t drawn_ = 0;  // the length of the line on the terminal, 0 when none is
};

// The bytes left to read on `input_fd` from where it stands, known when it is a regular file.
std::optional<std::uint64_t> size_left(int input_fd);

}  // namespace plot_capital
