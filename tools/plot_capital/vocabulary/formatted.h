#pragma once

#include <cstdint>
#include <string>

namespace plot_capital {

// `value` written as printf writes it with `format`, one conversion of a double ("%.6g").
std::string formatted(const char* format, double value);

// `value` with its digits in groups of three: 1234567 as "1,234,567".
std::string grouped(std::uint64_t value);

// The English ordinal's ending for `value`: "st" for 1 and 21, "nd" for 2, "rd" for 3, "th"
// for 11 to 13 and the rest.
const char* ordinal_suffix(std::uint64_t value);

}  // namespace plot_capital
