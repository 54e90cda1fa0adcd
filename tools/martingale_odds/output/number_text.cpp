#include "martingale_odds/output/number_text.h"

#include <cmath>
#include <cstdio>

namespace martingale::odds {
namespace {

std::string printed(const char* format, double value) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::string number_text(double value) { return value == 0 ? "0" : printed("%.10g", value); }

std::string one_in_text(double probability) {
    const double one_in = 1 / probability;
    // Below 10^15 the whole number of series reads best; 1 in 3.3 needs its decimals.
    if (one_in >= 100 && one_in < 1e15) {
        return "1 in " + printed("%.0f", std::round(one_in));
    }
    return "1 in " + printed("%.4g", one_in);
}

}  // namespace martingale::odds
