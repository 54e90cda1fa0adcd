// Eight decimal digits, one number at a time and four at once, against the digits that
// the standard library prints, over the edges of every digit count and numbers spread
// over the whole range below 10^8.
#include "reporting/decimal_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "reporting/eight_digits_four_times.h"

namespace martingale {
namespace {

std::string eight_digits_printed(std::uint32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%08u", static_cast<unsigned>(value));
    return text.data();
}

std::vector<std::uint32_t> numbers_below_10_8() {
    std::vector<std::uint32_t> numbers{0, 99'999'999};
    for (std::uint32_t power = 1; power < 100'000'000; power *= 10) {
        numbers.insert(numbers.end(), {power, power - 1, power + 1, 2 * power - 1, 9 * power});
    }
    std::mt19937 random{8};
    for (int i = 0; i < 100'000; ++i) {
        numbers.push_back(static_cast<std::uint32_t>(random() % 100'000'000));
    }
    return numbers;
}

TEST(DecimalDigits, EightDigitsOneNumberAtATime) {
    for (const std::uint32_t value : numbers_below_10_8()) {
        std::array<char, 8> text{};
        put_eight_digits(text.data(), value);
        ASSERT_EQ(std::string(text.data(), text.size()), eight_digits_printed(value)) << value;
    }
}

// Each number in each of the four places, and nothing written between the places: places
// whose eight characters are all digits, of every positive value below 10^8.
TEST(DecimalDigits, EightDigitsOfFourNumbersAtOnce) {
    last_eight_places places;
    places.flipped_span.fill(99'999'999u ^ 0x8000'0000u);
    places.digit_bytes.fill(~std::uint64_t{0});
    places.start = {0, 9, 18, 27};
    const std::vector<std::uint32_t> numbers = numbers_below_10_8();
    for (std::size_t i = 0; i + 3 < numbers.size(); ++i) {
        const std::array<std::uint32_t, 4> values{numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]};
        std::array<char, 4 * 9> text;
        text.fill('#');
        const auto value = [&](std::size_t k) { return static_cast<std::int32_t>(values[k]); };
        ASSERT_TRUE(put_last_eight_four_times(text.data(), places, value(0), value(1), value(2), value(3)));
        std::string expected;
        for (const std::uint32_t value : values) {
            expected += eight_digits_printed(value) + "#";
        }
        ASSERT_EQ(std::string(text.data(), text.size()), expected) << "from number " << i;
    }
}

}  // namespace
}  // namespace martingale
