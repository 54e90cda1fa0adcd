#include "plot_capital/vocabulary/formatted.h"

#include <cstdio>

namespace plot_capital {

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace plot_capital
