#include "reporting/progress_line_odometer.h"

#include <algorithm>
#include <array>

#include "reporting/eight_digits_four_times.h"

namespace martingale {

namespace {

using number_place = progress_line_odometer::number_place;

// Where the label of the number at `place` starts.
template <const std::string_view& label>
char* label_start_of(char* text, const number_place& place) {
    return text + place.end - place.length - (place.sign_mask & 1) - label.size();
}

// After the last eight digits of a shorter number went in, the leading zeros among them
// lie on its sign and its label: they go back over them.
template <const std::string_view& label>
void put_back_label(char* text, const number_place& place) {
    if (place.length < 8) {
        char* const label_start = label_start_of<label>(text, place);
        std::memcpy(label_start, label.data(), label.size());
        if (place.sign_mask != 0) {
            label_start[label.size()] = '-';
        }
    }
}

// The last eight digits of `value` when it keeps the sign, the length and the digits
// above the last eight of the number at `place`; else a number of 10^8 or more. The
// values of one sign and one length are one run of signed numbers, so one unsigned
// comparison tells whether the sign or the length changes.
std::uint32_t last_eight_digits(const number_place& place, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint32_t last_eight = ((bits ^ place.sign_mask) - place.sign_mask) - place.above_eight;
    return bits - place.first_value > place.value_span ? 0xFFFF'FFFFu : last_eight;
}

// Turns one number of the line, standing at `place`, to `value` in place, and returns
// true; or returns false, changing nothing, when the number changes its sign or its
// number of digits, so that it and the numbers after it must be written anew.
template <const std::string_view& label>
bool turn_number(char* text, number_place& place, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits - place.first_value > place.value_span) {
        return false;
    }
    if (const std::uint32_t last_eight = last_eight_digits(place, value); last_eight < 100'000'000) {
        put_eight_digits(text + place.end - 8, last_eight);
        put_back_label<label>(text, place);
    } else {
        put_label_and_number<label>(label_start_of<label>(text, place), value, place.length);
        const std::uint32_t magnitude = (bits ^ place.sign_mask) - place.sign_mask;
        place.above_eight = magnitude / 100'000'000 * 100'000'000;
    }
    return true;
}

// The place of `value` when its label starts at `label_start`.
number_place place_after(std::size_t label_start, std::size_t label_size, std::int32_t value) {
    const std::uint32_t magnitude = magnitude_of(value);
    const auto length = static_cast<std::uint32_t>(decimal_length(magnitude));
    const bool negative = value < 0;
    // The magnitudes of this length, and so the values of this sign and length.
    const std::uint32_t smallest = length == 1 ? (negative ? 1u : 0u) : powers_of_ten[length - 1];
    const std::uint32_t largest =
        length == max_digits ? (negative ? 0x8000'0000u : 0x7FFF'FFFFu) : powers_of_ten[length] - 1;
    return {.end = static_cast<std::uint32_t>(label_start + label_size) + (negative ? 1u : 0u) + length,
            .length = length,
            .sign_mask = negative ? 0xFFFF'FFFFu : 0u,
            .first_value = negative ? 0u - largest : smallest,
            .value_span = largest - smallest,
            .above_eight = magnitude / 100'000'000 * 100'000'000};
}

// Writes `value` and its label anew from `label_start` on and notes its place there.
// Returns the end of the number.
template <const std::string_view& label>
char* put_anew(char* text, number_place& place, std::size_t label_start, std::int32_t value) {
    place = place_after(label_start, label.size(), value);
    return put_label_and_number<label>(text + label_start, value, place.length);
}

}  // namespace

progress_line_odometer::progress_line_odometer() { format_from(0, {}); }

void progress_line_odometer::format_from(std::size_t first, const progress_line& line) {
    char* const text = text_.data();
    const std::size_t label_start = first == 0 ? 0 : places_[first - 1].end;
    char* end = text + label_start;
    switch (first) {
        case 0:
            end = put_anew<series_number_label>(text, places_[0], label_start, line.series_number);
            [[fallthrough]];
        case 1:
            end = put_anew<wins_label>(text, places_[1], places_[0].end, line.wins);
            [[fallthrough]];
        case 2:
            end = put_anew<losses_label>(text, places_[2], places_[1].end, line.losses);
            [[fallthrough]];
        default:
            end = put_anew<capital_label>(text, places_[3], places_[2].end, line.capital);
    }
    *end = '\n';
    size_ = static_cast<std::size_t>(end + 1 - text);
}

std::size_t progress_line_odometer::update_numbers(std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                                                   std::int32_t capital) {
    char* const text = text_.data();
    // The usual line: every number keeps its sign, its length and its digits above the
    // last eight, and the last eight of all four are worked out together.
    const std::array<std::uint32_t, 4> last_eight{
        last_eight_digits(places_[0], series_number), last_eight_digits(places_[1], wins),
        last_eight_digits(places_[2], losses), last_eight_digits(places_[3], capital)};
    if (std::max({last_eight[0], last_eight[1], last_eight[2], last_eight[3]}) < 100'000'000) {
        put_eight_digits_four_times({text + places_[0].end - 8, text + places_[1].end - 8, text + places_[2].end - 8,
                                     text + places_[3].end - 8},
                                    last_eight);
        put_back_label<series_number_label>(text, places_[0]);
        put_back_label<wins_label>(text, places_[1]);
        put_back_label<losses_label>(text, places_[2]);
        put_back_label<capital_label>(text, places_[3]);
        return size_;
    }
    // The first number that moves what follows it, or 4 when none does; the numbers
    // after it are not turned, since they are written anew.
    const std::size_t moved = !turn_number<series_number_label>(text, places_[0], series_number) ? 0
                              : !turn_number<wins_label>(text, places_[1], wins)                 ? 1
                              : !turn_number<losses_label>(text, places_[2], losses)             ? 2
                              : !turn_number<capital_label>(text, places_[3], capital)           ? 3
                                                                                                 : 4;
    if (moved < 4) {
        format_from(moved, {series_number, wins, losses, capital});
    }
    return size_;
}

}  // namespace martingale
