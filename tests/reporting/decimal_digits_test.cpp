// Eight decimal digits, one number at a time and four at once, against the digits that
// the standard library prints, over the edges of every digit count and numbers spread
// over the whole range below 10^8.
#include "reporting/decimal_digits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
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

using put_last_eight_form = bool (*)(char*, const last_eight_places&, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t);

// The forms of put_last_eight_four_times this processor can run: the portable one
// everywhere, and the SSE2 lanes where there are any.
std::vector<std::pair<const char*, put_last_eight_form>> put_last_eight_forms() {
    return {
        {"one by one", put_last_eight_one_by_one},
#if MARTINGALE_HAS_SSE2
            {"in lanes", put_last_eight_in_lanes},
#endif
    };
}

// Each number in each of the four places, and nothing written between the places: places
// whose eight characters are all digits, of every positive value below 10^8.
TEST(DecimalDigits, EightDigitsOfFourNumbersAtOnce) {
    last_eight_places places;
    places.flipped_span.fill(99'999'999u ^ 0x8000'0000u);
    places.digit_bytes.fill(~std::uint64_t{0});
    places.kept_bytes.fill(0x3030'3030'3030'3030u);  // '0' over every digit
    places.start = {0, 9, 18, 27};
    const std::vector<std::uint32_t> numbers = numbers_below_10_8();
    for (const auto& [form_name, put_last_eight] : put_last_eight_forms()) {
        SCOPED_TRACE(form_name);
        for (std::size_t i = 0; i + 3 < numbers.size(); ++i) {
            const std::array<std::uint32_t, 4> values{numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]};
            std::array<char, 4 * 9> text;
            text.fill('#');
            const auto value = [&](std::size_t k) { return static_cast<std::int32_t>(values[k]); };
            ASSERT_TRUE(put_last_eight(text.data(), places, value(0), value(1), value(2), value(3)));
            std::string expected;
            for (const std::uint32_t value : values) {
                expected += eight_digits_printed(value) + "#";
            }
            ASSERT_EQ(std::string(text.data(), text.size()), expected) << "from number " << i;
        }
    }
}

// Places of every kind: either sign, digits above the last eight, a shorter number's
// characters kept before its digits; and values for them, now and then one outside the
// values of its place.
struct random_places {
    last_eight_places places;
    std::array<std::int32_t, 4> values{};

    explicit random_places(std::mt19937& random) {
        for (std::size_t i = 0; i < 4; ++i) {
            const bool negative = random() % 2 == 0;
            const auto above_eight = static_cast<std::uint32_t>(random() % 21) * 100'000'000u;
            const std::uint32_t magnitude = above_eight + static_cast<std::uint32_t>(random() % 100'000'000);
            values[i] = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
            places.sign_mask[i] = negative ? 0xFFFF'FFFFu : 0u;
            places.sign_and_above_eight[i] = places.sign_mask[i] + above_eight;
            // The value lies `below` into the values of its place, or now and then before
            // their first or just past their last.
            const auto below = 1 + static_cast<std::uint32_t>(random() % 1'000);
            std::uint32_t span = below + static_cast<std::uint32_t>(random() % 1'000);
            places.first_value[i] = static_cast<std::uint32_t>(values[i]) - below;
            switch (random() % 16) {
                case 0:
                    places.first_value[i] += below + 1;
                    break;
                case 1:
                    span = below - 1;
                    break;
                default:
                    break;
            }
            places.flipped_span[i] = span ^ 0x8000'0000u;
            // The first `kept` of the eight characters stay: a shorter number's label.
            const auto kept = static_cast<unsigned>(random() % 8);
            std::array<unsigned char, 8> digit_bytes{};
            std::array<unsigned char, 8> kept_bytes{};
            for (unsigned k = 0; k < 8; ++k) {
                digit_bytes[k] = k < kept ? 0 : 0xFF;
                kept_bytes[k] = k < kept ? static_cast<unsigned char>('a' + random() % 26) : '0';
            }
            std::memcpy(&places.digit_bytes[i], digit_bytes.data(), 8);
            std::memcpy(&places.kept_bytes[i], kept_bytes.data(), 8);
        }
        places.start = {0, 10, 20, 30};
    }
};

#if MARTINGALE_HAS_SSE2
// Both forms on places of every kind, and now and then a value outside the values of
// its place, which is refused with nothing written.
TEST(DecimalDigits, LanesAgreeWithOneByOneOnAnyPlaces) {
    std::mt19937 random{13};
    for (int trial = 0; trial < 20'000; ++trial) {
        const random_places made{random};
        const auto& [places, values] = made;
        std::array<char, 40> by_lanes;
        std::array<char, 40> one_by_one;
        by_lanes.fill('#');
        one_by_one.fill('#');
        const bool lanes_put =
            put_last_eight_in_lanes(by_lanes.data(), places, values[0], values[1], values[2], values[3]);
        const bool one_by_one_put =
            put_last_eight_one_by_one(one_by_one.data(), places, values[0], values[1], values[2], values[3]);
        ASSERT_EQ(lanes_put, one_by_one_put) << "trial " << trial;
        ASSERT_EQ(std::string(by_lanes.data(), by_lanes.size()), std::string(one_by_one.data(), one_by_one.size()))
            << "trial " << trial;
    }
}
#endif

using put_last_eight_of_two_lines_form = bool (*)(char*, char*, const last_eight_places&,
                                                  const std::array<std::int32_t, 4>&,
                                                  const std::array<std::int32_t, 4>&);

// Two lines of the same places, each form, as the one-by-one form writes each line
// alone: both written when all eight values lie inside the values of their places,
// nothing when any one of either line lies outside.
TEST(DecimalDigits, TwoLinesAsEachLineAlone) {
    const std::vector<std::pair<const char*, put_last_eight_of_two_lines_form>> forms {
        {"one by one", put_last_eight_of_two_lines_one_by_one},
#if MARTINGALE_HAS_SSE2
            {"in lanes", put_last_eight_of_two_lines_in_lanes},
#endif
    };
    for (const auto& [form_name, put_two_lines] : forms) {
        SCOPED_TRACE(form_name);
        std::mt19937 random{21};
        for (int trial = 0; trial < 20'000; ++trial) {
            const random_places made{random};
            const auto& [places, first] = made;
            // The second line's values: inside the values of their places, or now and then
            // just before their first or just past their last.
            std::array<std::int32_t, 4> second{};
            for (std::size_t i = 0; i < 4; ++i) {
                const std::uint32_t span = places.flipped_span[i] ^ 0x8000'0000u;
                const std::uint32_t kind = random() % 32;
                const std::uint32_t into = kind == 0   ? 0u - 1u
                                           : kind == 1 ? span + 1
                                                       : static_cast<std::uint32_t>(random() % (span + 1));
                second[i] = static_cast<std::int32_t>(places.first_value[i] + into);
            }
            std::array<char, 80> expected;
            expected.fill('#');
            std::array<char, 40> scratch{};
            const bool both_fit =
                put_last_eight_one_by_one(scratch.data(), places, first[0], first[1], first[2], first[3]) &&
                put_last_eight_one_by_one(scratch.data(), places, second[0], second[1], second[2], second[3]);
            if (both_fit) {
                put_last_eight_one_by_one(expected.data(), places, first[0], first[1], first[2], first[3]);
                put_last_eight_one_by_one(expected.data() + 40, places, second[0], second[1], second[2], second[3]);
            }
            std::array<char, 80> text;
            text.fill('#');
            ASSERT_EQ(put_two_lines(text.data(), text.data() + 40, places, first, second), both_fit)
                << "trial " << trial;
            ASSERT_EQ(std::string(text.data(), text.size()), std::string(expected.data(), expected.size()))
                << "trial " << trial;
        }
    }
}

}  // namespace
}  // namespace martingale
