#include "plot_capital/drawing/number_form.h"

#include <cmath>
#include <cstdio>

#include "plot_capital/vocabulary/formatted.h"

namespace plot_capital {

namespace {

constexpr double plain_below = 10000;
constexpr int rounded_digits = 4;
// The power of ten of the smallest fraction written with its zeros, 0.001.
constexpr int lowest_plain_fraction = -3;

// `magnitude` rounded to rounded_digits significant digits: the digits and the power of ten
// of the first. printf rounds to the digits, "9.9996e+05" to "1.000e+06".
struct rounded_digits_of {
    std::string digits;
    int exponent = 0;
};

rounded_digits_of round_to_digits(double magnitude) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", rounded_digits - 1, magnitude);
    const std::string scientific = text;
    return {scientific.substr(0, 1) + scientific.substr(2, rounded_digits - 1),
            std::stoi(scientific.substr(scientific.find('e') + 1))};
}

// The digits with the point moved right to a multiple of three in the exponent, the exponent
// rounded down to one: "1.000×10^6", "18.61×10^-6".
std::string in_powers_of_a_thousand(const rounded_digits_of& rounded, text_kind kind) {
    const int remainder = (rounded.exponent % 3 + 3) % 3;
    const auto whole = static_cast<std::size_t>(1 + remainder);
    return rounded.digits.substr(0, whole) + "." + rounded.digits.substr(whole) +
           times_power_of_ten(rounded.exponent - remainder, kind);
}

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
    return sign + in_powers_of_a_thousand(round_to_digits(magnitude), kind);
}

std::string rounded_fractional(double value, text_kind kind) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        return "0";
    }
    const std::string sign = value < 0 ? minus_sign(kind) : "";
    const rounded_digits_of rounded = round_to_digits(magnitude);
    if (rounded.exponent >= rounded_digits || rounded.exponent < lowest_plain_fraction) {
        return sign + in_powers_of_a_thousand(rounded, kind);
    }
    if (rounded.exponent < 0) {
        // From 0.001 to 1: the digits after as many zeros as they need, "0.9304", "0.009295".
        return sign + "0." + std::string(static_cast<std::size_t>(-1 - rounded.exponent), '0') + rounded.digits;
    }
    // From 1 to 9999: the point where it falls, "2038", "12.35", "1.500".
    const auto whole = static_cast<std::size_t>(1 + rounded.exponent);
    const std::string fraction = rounded.digits.substr(whole);
    return sign + rounded.digits.substr(0, whole) + (fraction.empty() ? "" : "." + fraction);
}

std::string whole_number(std::int64_t value, text_kind kind) {
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return (value < 0 ? minus_sign(kind) : "") + grouped(magnitude);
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
