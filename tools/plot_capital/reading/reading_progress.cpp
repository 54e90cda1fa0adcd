#include "plot_capital/reading/reading_progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

// Lines per second as "980 lines/s", "9.8 k lines/s" or "12.3 M lines/s".
std::string rate_text(double per_second) {
    char text[32];
    if (per_second >= 1e6) {
        std::snprintf(text, sizeof text, "%.1f M lines/s", per_second / 1e6);
    } else if (per_second >= 1e3) {
        std::snprintf(text, sizeof text, "%.1f k lines/s", per_second / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.0f lines/s", per_second);
    }
    return text;
}

// Whole seconds as "42 s", "3 min 5 s" or "2 h 10 min".
std::string duration_text(std::uint64_t seconds) {
    if (seconds < 60) {
        return std::to_string(seconds) + " s";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    }
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

}  // namespace

reading_progress::reading_progress(std::function<void(std::string_view)> show, std::optional<std::uint64_t> input_size,
                                   std::function<std::size_t()> columns, clock::time_point start)
    : show_(std::move(show)),
      input_size_(input_size),
      columns_(std::move(columns)),
      next_draw_(start + refresh_period),
      recent_{{start, reading_position{}}} {}

reading_progress::~reading_progress() { erase(); }

void reading_progress::reached_at(const reading_position& position, clock::time_point now) {
    if (now < next_draw_) {
        return;
    }
    next_draw_ = now + refresh_period;
    const std::size_t columns = columns_();
    if (columns < 2) {
        return;
    }
    // The oldest position kept is the last one at least rate_window before now.
    while (recent_.size() > 1 && recent_[1].first <= now - rate_window) {
        recent_.pop_front();
    }
    const auto& [then, earlier] = recent_.front();
    std::string text = line(position, earlier, now - then, input_size_);
    recent_.emplace_back(now, position);
    // A line as wide as the terminal would wrap, and a return would then not reach its start.
    if (text.size() > columns - 1) {
        text.resize(columns - 1);
    }
    const std::size_t length = text.size();
    std::string shown = back_to_line_start(columns);
    if (length < drawn_) {
        text.append(drawn_ - length, ' ');
    }
    show_(shown + text);
    drawn_ = length;
}

void reading_progress::erase() {
    if (drawn_ == 0) {
        return;
    }
    std::string shown = back_to_line_start(columns_());
    if (drawn_ > 0) {
        shown.append(drawn_, ' ');
        shown += '\r';
    }
    show_(shown);
    drawn_ = 0;
}

// A terminal narrowed below the line drawn wraps it onto more rows (as tmux and most terminal
// windows reflow their lines), the cursor on the last: a return alone would leave the rows
// above it behind. Each row is cleared on the way up to the first. (Row by row: a clear to
// the screen's end from its top corner is taken by tmux as clearing the screen, and keeps
// the rows in its history.)
std::string reading_progress::back_to_line_start(std::size_t columns) {
    if (columns == 0 || drawn_ < columns) {
        return "\r";
    }
    std::string text = "\r\033[K";
    for (std::size_t row = 1; row <= (drawn_ - 1) / columns; ++row) {
        text += "\033[A\033[K";
    }
    drawn_ = 0;
    return text;
}

std::string reading_progress::line(const reading_position& position, const reading_position& earlier,
                                   clock::duration elapsed, std::optional<std::uint64_t> input_size) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::string text =
        grouped(position.lines) + " lines, series " + grouped(static_cast<std::uint64_t>(position.series_number));
    if (seconds > 0) {
        text += ", " + rate_text(static_cast<double>(position.lines - earlier.lines) / seconds);
    }
    if (input_size && *input_size > 0) {
        const double share = static_cast<double>(position.bytes) / static_cast<double>(*input_size);
        text += ", " + std::to_string(static_cast<int>(std::min(share, 1.0) * 100)) + "% read";
        if (position.bytes > earlier.bytes && position.bytes <= *input_size && seconds > 0) {
            const double left = seconds * static_cast<double>(*input_size - position.bytes) /
                                static_cast<double>(position.bytes - earlier.bytes);
            // Rounded up: the reading is not done while a part of a second is left.
            text += ", " + duration_text(static_cast<std::uint64_t>(std::ceil(left))) + " left";
        }
    }
    return text;
}

std::optional<std::uint64_t> size_left(int input_fd) {
    struct stat status {};
    if (fstat(input_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const off_t at = lseek(input_fd, 0, SEEK_CUR);
    if (at < 0 || at > status.st_size) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size - at);
}

}  // namespace plot_capital
