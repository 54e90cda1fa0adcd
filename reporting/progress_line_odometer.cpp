#include "reporting/progress_line_odometer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace martingale {

namespace {

using number_place = progress_line_odometer::number_place;

// Where the label of the number at `place` starts.
template <const std::string_view& label>
char* label_start_of(char* text, const number_place& place) {
    return text + place.end - place.length - (place.sign_mask & 1) - label.size();
}

// Turns one number of the line, standing at `place`, to `value`: writes it anew with its
// label where it stands and returns true; or returns false, changing nothing, when the
// number changes its sign or its number of digits, so that it and the numbers after it
// must be written anew further on or back. The values of one sign and one length are one
// run of signed numbers, so one unsigned comparison tells.
template <const std::string_view& label>
bool turn_number(char* text, const number_place& place, std::int32_t value) {
    if (static_cast<std::uint32_t>(value) - place.first_value > place.value_span) {
        return false;
    }
    put_label_and_number<label>(label_start_of<label>(text, place), value, place.length);
    return true;
}

// The smallest and the largest magnitude of `length` digits of a signed 32-bit number
// of the sign given.
std::pair<std::uint32_t, std::uint32_t> magnitudes_of_length(std::uint32_t length, bool negative) {
    return {length == 1 ? (negative ? 1u : 0u) : powers_of_ten[length - 1],
            length == max_digits ? (negative ? 0x8000'0000u : 0x7FFF'FFFFu) : powers_of_ten[length] - 1};
}

// The place of `value` when its label starts at `label_start`.
number_place place_after(std::size_t label_start, std::size_t label_size, std::int32_t value) {
    const std::uint32_t magnitude = magnitude_of(value);
    const auto length = static_cast<std::uint32_t>(decimal_length(magnitude));
    const bool negative = value < 0;
    // The values of this sign and length.
    const auto [smallest, largest] = magnitudes_of_length(length, negative);
    return {.end = static_cast<std::uint32_t>(label_start + label_size) + (negative ? 1u : 0u) + length,
            .length = length,
            .sign_mask = negative ? 0xFFFF'FFFFu : 0u,
            .first_value = negative ? 0u - largest : smallest,
            .value_span = largest - smallest};
}

// Writes `value` and its label anew from `label_start` on and notes its place there.
// Returns the end of the number.
template <const std::string_view& label>
char* put_anew(char* text, number_place& place, std::size_t label_start, std::int32_t value) {
    place = place_after(label_start, label.size(), value);
    return put_label_and_number<label>(text + label_start, value, place.length);
}

}  // namespace

progress_line_odometer::progress_line_odometer() {
    format_from(0, {});
    for (std::size_t i = 0; i < 4; ++i) {
        note_last_eight(i, 0);
    }
}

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

std::size_t progress_line_odometer::put_turned(char* out, std::int32_t series_number, std::int32_t wins,
                                               std::int32_t losses, std::int32_t capital) {
    char* const text = text_.data();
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
    const std::array<std::int32_t, 4> values{series_number, wins, losses, capital};
    for (std::size_t i = 0; i < 4; ++i) {
        note_last_eight(i, values[i]);
    }
    std::memcpy(out, text, written_size);
    return size_;
}

void progress_line_odometer::note_last_eight(std::size_t i, std::int32_t value) {
    const number_place& place = places_[i];
    const std::uint32_t magnitude = magnitude_of(value);
    const std::uint32_t above_eight = magnitude / 100'000'000 * 100'000'000;
    // The magnitudes of the same length, and of them those with the same digits above
    // the last eight; the values of the same sign with those magnitudes.
    const auto [smallest, largest] = magnitudes_of_length(place.length, place.sign_mask != 0);
    const std::uint32_t lowest = std::max(smallest, above_eight);
    const std::uint32_t highest = std::min(largest, above_eight + 99'999'999);
    last_eight_.first_value[i] = place.sign_mask != 0 ? 0u - highest : lowest;
    last_eight_.flipped_span[i] = (highest - lowest) ^ 0x8000'0000u;
    last_eight_.sign_mask[i] = place.sign_mask;
    last_eight_.sign_and_above_eight[i] = place.sign_mask + above_eight;
    last_eight_.start[i] = place.end - 8;
    std::array<unsigned char, 8> digit_bytes{};
    std::array<char, 8> kept_bytes{};
    for (std::uint32_t k = 0; k < 8; ++k) {
        if (k >= 8 - std::min(place.length, 8u)) {
            digit_bytes[k] = 0xFF;
            kept_bytes[k] = '0';
        } else {
            kept_bytes[k] = text_[place.end - 8 + k];
        }
    }
    std::memcpy(&last_eight_.digit_bytes[i], digit_bytes.data(), 8);
    std::memcpy(&last_eight_.kept_bytes[i], kept_bytes.data(), 8);
}

}  // namespace martingale
