#include "martingale_odds/output/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace martingale::odds {
namespace {

std::string printed(const char* format, double value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<std::size_t>(length));
}

// 10^exponent10 as a mantissa of `digits` significant digits and a decimal exponent, for a
// power far outside a double's range: "1.5e-301029996".
std::string power_of_ten_text(double exponent10, int digits) {
    double whole = std::floor(exponent10);
    double mantissa = std::pow(10.0, exponent10 - whole);
    // The mantissa may round up to 10 at the digits shown: 9.99999999995 is 1e+1 more.
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, mantissa);
    if (std::strtod(text, nullptr) >= 10) {
        whole += 1;
        mantissa /= 10;
        std::snprintf(text, sizeof text, "%.*g", digits, mantissa);
    }
    char exponent[32];
    std::snprintf(exponent, sizeof exponent, "e%+.0f", whole);
    return std::string(text) + exponent;
}

// The significant digits a power of ten far out keeps: a double's logarithm holds about 16
// digits in all, those of its whole part among them, so 10^-301029995.66 keeps 6.
int digits_of_power(double exponent10) {
    const int whole_digits = static_cast<int>(std::ceil(std::log10(std::fabs(exponent10) + 1)));
    return std::clamp(15 - whole_digits, 3, 10);
}

}  // namespace

std::string chance_text(const chance& c) {
    if (c.log10) {
        return power_of_ten_text(*c.log10, digits_of_power(*c.log10));
    }
    if (c.below_double && c.value < std::numeric_limits<double>::min()) {
        return "< 1e-308";
    }
    return number_text(c.value);
}

std::string one_in_text(const chance& c) {
    if (c.log10) {
        return "1 in " + power_of_ten_text(-*c.log10, 4);
    }
    if (c.value > 0 && !(c.below_double && c.value < std::numeric_limits<double>::min())) {
        return one_in_text(c.value);
    }
    return {};
}

std::string number_text(double value) { return value == 0 ? "0" : printed("%.10g", value); }

std::string one_in_text(double probability) {
    const double one_in = 1 / probability;
    if (!std::isfinite(one_in)) {  // below about 5.6e-309, past a double's largest
        return "1 in " + power_of_ten_text(-std::log10(probability), 4);
    }
    // Below 10^15 the whole number of series reads best; 1 in 3.3 needs its decimals.
    if (one_in >= 100 && one_in < 1e15) {
        return "1 in " + printed("%.0f", std::round(one_in));
    }
    return "1 in " + printed("%.4g", one_in);
}

}  // namespace martingale::odds
