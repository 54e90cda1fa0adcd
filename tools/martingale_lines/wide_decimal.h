#pragma once

#include <string>

namespace martingale_lines {

// Numbers past 64 bits: the series of the far lines and of a large bankroll's ruin, and the
// true counts there.
__extension__ using wide_unsigned = unsigned __int128;
__extension__ using wide_signed = __int128;

// In decimal, every digit and a '-' for a negative one: the stream library prints no 128-bit number.
std::string decimal(wide_unsigned number);
std::string decimal(wide_signed number);

}  // namespace martingale_lines
