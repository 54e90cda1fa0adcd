#pragma once

#include "reporting/vocabulary/wide_decimal.h"

namespace martingale_lines {

// The 128-bit numbers and their decimal form, as every part of the project writes them.
using martingale::decimal;
using martingale::wide_signed;
using martingale::wide_unsigned;

}  // namespace martingale_lines
