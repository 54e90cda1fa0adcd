#include "plot_capital/drawing/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "plot_capital/drawing/number_form.h"

namespace plot_capital {

namespace {

constexpr double ticks_wanted = 6;
constexpr int plain_digits = 6;  // significant digits of a label of its own value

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

// `value` in units of 10^exponent with `decimals` digits after the point, and a true minus sign.
std::string label(double value, int exponent, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) / std::pow(10.0, exponent));
    return (value < 0 ? minus_sign(text_kind::enhanced) : "") + std::string(text);
}

}  // namespace

axis_ticks linear_ticks(double first, double last) {
    axis_ticks ticks;
    const double step = std::max(1.0, round_step(last > first ? last - first : 1));
    const int step_digits = static_cast<int>(std::floor(std::log10(step)));
    const double largest = std::max({1.0, std::fabs(first), std::fabs(last)});
    if (std::floor(std::log10(largest)) - step_digits + 1 > plain_digits) {
        // A multiple of the step, and past 2^53, where doubles near 10^18 are multiples of 128,
        // of 10^7 too: an offset that is itself a double, so the distances from it are exact.
        const double unit = std::fabs(first) < 0x1p53 ? step : std::max(step, 1e7);
        ticks.offset = std::floor(first / unit) * unit;
    }
    const double start = std::ceil((first - ticks.offset) / step);
    const double end = std::floor((last - ticks.offset) / step);
    ticks.exponent = power_of_thousands(std::max(std::fabs(start), std::fabs(end)) * step);
    const int decimals = std::max(0, ticks.exponent - step_digits);
    for (double i = start; i <= end; ++i) {
        ticks.positions.push_back(i * step);
        ticks.labels.push_back(label(i * step, ticks.exponent, decimals));
    }
    return ticks;
}

std::string axis_title(const std::string& quantity, const std::string& unit, const axis_ticks& ticks) {
    std::string title = quantity;
    const auto offset = static_cast<std::int64_t>(ticks.offset);
    if (offset > 0) {
        title += " − " + exact_number(offset, text_kind::enhanced);
    } else if (offset < 0) {
        title += " + " + exact_number(-offset, text_kind::enhanced);
    }
    std::string scale = ticks.exponent != 0 ? times_power_of_ten(ticks.exponent, text_kind::enhanced) : "";
    if (!unit.empty()) {
        scale += (scale.empty() ? "" : " ") + unit;
    }
    return scale.empty() ? title : title + " (" + scale + ")";
}

std::string tics_command(const char* axis, const axis_ticks& ticks, double shift) {
    std::string command = std::string("set ") + axis + "tics (";
    for (std::size_t i = 0; i < ticks.positions.size(); ++i) {
        char position[32];
        std::snprintf(position, sizeof position, "%.17g", ticks.positions[i] + shift);
        command += (i == 0 ? "\"" : ", \"") + ticks.labels[i] + "\" " + position;
    }
    return command + ")\n";
}

}  // namespace plot_capital
