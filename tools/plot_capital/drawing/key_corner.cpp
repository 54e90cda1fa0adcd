#include "plot_capital/drawing/key_corner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace plot_capital {

namespace {

// gnuplot keeps a key this far in from the frame, in fractions of the plot area, and the
// key is kept as far again from the lines.
constexpr double key_inset = 0.02;

// The characters gnuplot counts in `text` when it makes room for a key: every byte, those of
// a character of several in UTF-8 too, but for the braces of its enhanced text.
double shown_characters(const std::string& text) {
    return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) { return c != '{' && c != '}'; }));
}

struct box {
    double left, bottom, right, top;
    bool holds(graph_point p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

box box_at(key_corner corner, key_size size) {
    const double width = size.width + 2 * key_inset;
    const double height = size.height + 2 * key_inset;
    const bool left = corner == key_corner::top_left || corner == key_corner::bottom_left;
    const bool top = corner == key_corner::top_left || corner == key_corner::top_right;
    return {left ? 0 : 1 - width, top ? 1 - height : 0, left ? width : 1, top ? 1 : height};
}

// Whether the segment from `a` to `b` passes through `area`: the part of it within the
// box's bounds on x and on y, cut one bound after another, is not empty.
bool segment_enters(const box& area, graph_point a, graph_point b) {
    double from = 0;
    double to = 1;
    const auto keep_within = [&](double start, double change, double low, double high) {
        if (change == 0) {
            return start >= low && start <= high;
        }
        double enter = (low - start) / change;
        double leave = (high - start) / change;
        if (enter > leave) {
            std::swap(enter, leave);
        }
        from = std::max(from, enter);
        to = std::min(to, leave);
        return from <= to;
    };
    return keep_within(a.x, b.x - a.x, area.left, area.right) && keep_within(a.y, b.y - a.y, area.bottom, area.top);
}

bool line_enters(const box& area, const std::vector<graph_point>& line) {
    if (line.size() == 1) {
        return area.holds(line.front());
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        const graph_point a = line[i - 1];
        const graph_point b = line[i];
        // Skip the steps that lie wholly beside the box.
        if ((a.x < area.left && b.x < area.left) || (a.x > area.right && b.x > area.right) ||
            (a.y < area.bottom && b.y < area.bottom) || (a.y > area.top && b.y > area.top)) {
            continue;
        }
        if (segment_enters(area, a, b)) {
            return true;
        }
    }
    return false;
}

}  // namespace

key_size key_size_of(const std::vector<std::string>& titles, const panel_place& place) {
    double longest = 0;
    for (const std::string& title : titles) {
        longest = std::max(longest, shown_characters(title));
    }
    return {(longest * key_character_pixels + key_sample_pixels) / place.plot_width_pixels,
            static_cast<double>(titles.size()) * key_row_pixels / place.plot_height_pixels};
}

std::optional<key_corner> free_corner(const std::vector<std::vector<graph_point>>& lines, key_size size) {
    constexpr std::array corners{key_corner::top_left, key_corner::top_right, key_corner::bottom_left,
                                 key_corner::bottom_right};
    for (const key_corner corner : corners) {
        const box area = box_at(corner, size);
        if (std::none_of(lines.begin(), lines.end(), [&](const auto& line) { return line_enters(area, line); })) {
            return corner;
        }
    }
    return std::nullopt;
}

double key_height_with_room(key_size size) { return size.height + 2 * key_inset; }

std::string key_command(key_corner corner) {
    switch (corner) {
        case key_corner::top_left:
            return "set key inside vertical top left\n";
        case key_corner::top_right:
            return "set key inside vertical top right\n";
        case key_corner::bottom_left:
            return "set key inside vertical bottom left\n";
        case key_corner::bottom_right:
            return "set key inside vertical bottom right\n";
        case key_corner::below:
            return "set key outside below center horizontal\n";
    }
    return "set key inside vertical top left\n";
}

}  // namespace plot_capital
