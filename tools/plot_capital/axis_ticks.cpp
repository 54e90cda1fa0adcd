#include "tools/plot_capital/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace plot_capital {

namespace {

constexpr double ticks_wanted = 6;
constexpr int plain_digits = 6;  // significant digits of a label of its own value

// Takes the smallest of 1, 2, 5 and 10 times a power of ten that is not below a sixth of the span,
// so there are about six steps or fewer: a span of 100 gives 16.7 and so 20, a span of 42 gives 7
// and so 10. The span must be above zero for the logarithm.
double round_step(double span) {
    const double raw = span / ticks_wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

std::string label(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", plain_digits, value);
    return text;
}

std::string whole(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// 1000000000000000000 as 1,000,000,000,000,000,000.
std::string grouped(double value) {
    const std::string plain = whole(value);
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i != 0 && (plain.size() - i) % 3 == 0) {
            text += ',';
        }
        text += plain[i];
    }
    return text;
}

}  // namespace

axis_ticks series_ticks(double first, double last) {
    axis_ticks ticks;
    const double step = std::max(1.0, round_step(last > first ? last - first : 1));
    const double digits = std::floor(std::log10(std::max(1.0, std::fabs(last)))) - std::log10(step) + 1;
    const bool relative = digits > plain_digits;
    if (relative) {
        // A multiple of the step, and past 2^53, where doubles near 10^18 are multiples of 128,
        // of 10^7 too: an offset that is itself a double, so the distances from it are exact.
        const double unit = first < 0x1p53 ? step : std::max(step, 1e7);
        ticks.offset = std::floor(first / unit) * unit;
        ticks.title = "series played − " + grouped(ticks.offset);
    } else {
        ticks.title = "series played";
    }
    const double start = std::ceil((first - ticks.offset) / step);
    const double end = std::floor((last - ticks.offset) / step);
    for (double i = start; i <= end; ++i) {
        ticks.positions.push_back(i * step);
        // Distances from the offset have at most six significant digits: written out in full
        // while that is short.
        ticks.labels.push_back(relative && i * step < 1e9 ? whole(i * step) : label(i * step));
    }
    return ticks;
}

std::string xtics_command(const axis_ticks& ticks) {
    std::string command = "set xtics (";
    for (std::size_t i = 0; i < ticks.positions.size(); ++i) {
        char position[32];
        std::snprintf(position, sizeof position, "%.17g", ticks.positions[i]);
        command += (i == 0 ? "\"" : ", \"") + ticks.labels[i] + "\" " + position;
    }
    return command + ")\n";
}

}  // namespace plot_capital
