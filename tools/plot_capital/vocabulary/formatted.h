#pragma once

#include <string>

namespace plot_capital {

// `value` written as printf writes it with `format`, one conversion of a double ("%.6g").
std::string formatted(const char* format, double value);

}  // namespace plot_capital
