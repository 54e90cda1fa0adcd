#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "reporting/vocabulary/progress_line.h"

namespace martingale {

// 0, the extremes, and the smallest and largest number of each digit count, both signs.
inline std::vector<std::int32_t> numbers_of_every_length() {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> numbers{0, lowest, highest, -highest};
    std::int64_t power = 1;
    for (int digits = 1; digits <= 10; ++digits) {
        const auto smallest = static_cast<std::int32_t>(power);
        const auto largest = static_cast<std::int32_t>(std::min<std::int64_t>(power * 10 - 1, highest));
        numbers.insert(numbers.end(), {smallest, largest, -smallest, -largest});
        power *= 10;
    }
    return numbers;
}

// Lines that put every number of numbers_of_every_length() in each of the four places.
inline std::vector<progress_line> lines_of_every_number() {
    const std::vector<std::int32_t> numbers = numbers_of_every_length();
    std::vector<progress_line> lines;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto at = [&](std::size_t k) { return numbers[(i + k) % numbers.size()]; };
        lines.push_back({at(0), at(1), at(2), at(3)});
    }
    return lines;
}

}  // namespace martingale
