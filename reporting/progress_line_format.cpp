#include "reporting/progress_line_format.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace martingale {

namespace {

// "00", "01", ..., "99": the two digits of every number below 100.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr std::array<std::uint32_t, 10> powers_of_ten{1,      10,      100,      1000,      10000,
                                                      100000, 1000000, 10000000, 100000000, 1000000000};

constexpr std::size_t max_digits = max_number_size - 1;

// The number of decimal digits of `value`, 1 to 10. A number of b bits has
// floor(b * log10(2)) or one more digits; 1233 / 4096 is log10(2) to four places.
// For example 1000 has 10 bits: 10 * 1233 >> 12 = 3, and 1000 >= 10^3, so 4 digits.
std::size_t decimal_length(std::uint32_t value) {
    value |= 1;  // 0 has one digit, as 1 has
    const std::size_t guess = static_cast<std::size_t>(std::bit_width(value)) * 1233 >> 12;
    return guess + (value >= powers_of_ten[guess] ? 1 : 0);
}

void put_pair(char* out, std::uint32_t below_100) { std::memcpy(out, &digit_pairs[2 * below_100], 2); }

// The ten decimal digits of `value`, leading zeros included, from `out` on. The three
// parts are worked out independently of one another, not digit after digit.
void put_ten_digits(char* out, std::uint32_t value) {
    const std::uint32_t top = value / 100'000'000;  // 0 to 42
    const std::uint32_t rest = value % 100'000'000;
    const std::uint32_t middle = rest / 10'000;
    const std::uint32_t bottom = rest % 10'000;
    put_pair(out, top);
    put_pair(out + 2, middle / 100);
    put_pair(out + 4, middle % 100);
    put_pair(out + 6, bottom / 100);
    put_pair(out + 8, bottom % 100);
}

// Writes `label`, then `value` in plain decimal: a "-" when negative, then its digits.
// Returns the end of the number.
//
// The digits go first, as all ten of them ending where the number ends; the leading
// zeros among them land on the place of the sign and the label, which are written over
// them next. That takes no loop and no digit-by-digit division, and writes nothing
// before `out` or after the number. The label is a template argument so that its
// length is known when the code is compiled.
template <const std::string_view& label>
char* put_label_and_number(char* out, std::int32_t value) {
    static_assert(label.size() >= max_digits - 1, "the label takes the leading zeros of a one-digit number");
    const bool negative = value < 0;
    const auto magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char* const digits = out + label.size() + (negative ? 1 : 0);
    char* const end = digits + decimal_length(magnitude);
    put_ten_digits(end - max_digits, magnitude);
    std::memcpy(out, label.data(), label.size());
    if (negative) {
        digits[-1] = '-';
    }
    return end;
}

}  // namespace

char* format_progress_numbers(char* out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                              std::int32_t capital) {
    out = put_label_and_number<series_number_label>(out, series_number);
    out = put_label_and_number<wins_label>(out, wins);
    out = put_label_and_number<losses_label>(out, losses);
    out = put_label_and_number<capital_label>(out, capital);
    *out = '\n';
    return out + 1;
}

}  // namespace martingale
