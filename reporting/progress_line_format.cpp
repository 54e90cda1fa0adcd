#include "reporting/progress_line_format.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace martingale {

namespace {

char* put_label(char* out, std::string_view label) {
    std::memcpy(out, label.data(), label.size());
    return out + label.size();
}

// Plain decimal, whatever any locale says: a "-" for a negative number, and nothing
// else but the digits.
char* put_number(char* out, std::int32_t value) { return std::to_chars(out, out + max_number_size, value).ptr; }

}  // namespace

char* format_progress_line(char* out, std::int32_t series_number, std::int32_t wins, std::int32_t losses,
                           std::int32_t capital) {
    out = put_number(put_label(out, series_number_label), series_number);
    out = put_number(put_label(out, wins_label), wins);
    out = put_number(put_label(out, losses_label), losses);
    out = put_number(put_label(out, capital_label), capital);
    *out = '\n';
    return out + 1;
}

}  // namespace martingale
