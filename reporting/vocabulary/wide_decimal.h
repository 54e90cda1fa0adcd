#pragma once

#include <string>

namespace martingale {

// Numbers past 64 bits: the series of far lines and of a large bankroll's ruin, and the true
// tallies there.
__extension__ using wide_unsigned = unsigned __int128;
__extension__ using wide_signed = __int128;

// In decimal, every digit and a '-' for a negative one: the stream library prints no 128-bit
// number.
inline std::string decimal(wide_unsigned number) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(number % 10)));
        number /= 10;
    } while (number != 0);
    return digits;
}

inline std::string decimal(wide_signed number) {
    // The magnitude as an unsigned number, so that the lowest has one too.
    const auto magnitude =
        number < 0 ? wide_unsigned{0} - static_cast<wide_unsigned>(number) : static_cast<wide_unsigned>(number);
    // Appended, not prepended: g++ 12 warns falsely on that (-Wrestrict).
    std::string text = number < 0 ? "-" : "";
    text += decimal(magnitude);
    return text;
}

}  // namespace martingale
