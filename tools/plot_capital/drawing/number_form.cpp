#include "plot_capital/drawing/number_form.h"

#include <cmath>
#include <cstdio>

namespace plot_capital {

namespace {

constexpr double plain_below = 10000;
constexpr int rounded_digits = 4;

}  // namespace

int power_of_thousands(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1000)) {
        return 0;
    }
    return 3 * static_cast<int>(std::floor(std::log10(magnitude) / 3));
}

std::string times_power_of_ten(int exponent, text_kind kind) {
    const std::string digits = std::to_string(exponent);
    return kind == text_kind::enhanced ? "×10^{" + digits + "}" : "×10^" + digits;
}

const char* minus_sign(text_kind kind) { return kind == text_kind::enhanced ? "−" : "-"; }

std::string rounded_number(double value, text_kind kind) {
    const std::string sign = value < 0 ? minus_sign(kind) : "";
    const double magnitude = std::fabs(value);
    char text[48];
    if (magnitude < plain_below) {
        std::snprintf(text, sizeof text, "%.0f", magnitude);
        return (std::string(text) == "0" ? "" : sign) + text;
    }
    // printf rounds to the digits, "9.9996e+05" to "1.000e+06"; the point then moves right
    // to a multiple of three in the exponent.
    std::snprintf(text, sizeof text, "%.*e", rounded_digits - 1, magnitude);
    const std::string scientific = text;
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
    const std::string digits = scientific.substr(0, 1) + scientific.substr(2, rounded_digits - 1);
    const auto whole = static_cast<std::size_t>(1 + exponent % 3);
    return sign + digits.substr(0, whole) + "." + digits.substr(whole) +
           times_power_of_ten(exponent - exponent % 3, kind);
}

std::string exact_number(std::int64_t value, text_kind kind) {
    const std::string sign = value < 0 ? minus_sign(kind) : "";
    // The magnitude as an unsigned number, so that the lowest int64 has one too.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (static_cast<double>(magnitude) < plain_below) {
        return (magnitude == 0 ? "" : sign) + digits;
    }
    const auto exponent = static_cast<std::size_t>(3 * ((digits.size() - 1) / 3));
    std::string fraction = digits.substr(digits.size() - exponent);
    digits.erase(digits.size() - exponent);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return sign + digits + (fraction.empty() ? "" : "." + fraction) +
           times_power_of_ten(static_cast<int>(exponent), kind);
}

}  // namespace plot_capital
