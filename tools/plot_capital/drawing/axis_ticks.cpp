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
    std::string scale = ticks.exponent != 0 ? times_power_of_ten(ticks.exponent, text_kind::enhanced) : "";
    if (!unit.empty()) {
        scale += (scale.empty() ? "" : " ") + unit;
    }
    std::string title = scale.empty() ? quantity : quantity + " (" + scale + ")";
    const auto offset = static_cast<std::int64_t>(ticks.offset);
    if (offset != 0) {
        // "2.19×10^{12}" with room around the sign, so that it reads as a number said once.
        std::string from = exact_number(offset, text_kind::enhanced);
        if (const auto times = from.find("×"); times != std::string::npos) {
            from.replace(times, std::string("×").size(), " × ");
        }
        title += ", from " + from;
    }
    return title;
}

axis_ticks log_ticks(double first, double last) {
    axis_ticks ticks;
    const double lowest_power = std::floor(std::log10(first));
    const bool intermediate = last / first < 100;
    for (double power = lowest_power; std::pow(10.0, power) <= last; ++power) {
        for (const int factor : {1, 2, 5}) {
            if (factor != 1 && !intermediate) {
                continue;
            }
            const double value = factor * std::pow(10.0, power);
            if (value < first || value > last) {
                continue;
            }
            const std::string exponent = "10^{" + std::to_string(static_cast<int>(power)) + "}";
            ticks.positions.push_back(value);
            ticks.labels.push_back(factor == 1 ? exponent : std::to_string(factor) + "×" + exponent);
        }
    }
    return ticks;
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
