#include "command_line/shown_argument.h"

#include <cstdint>

namespace command_line {
namespace {

// The length of the printable UTF-8 character that begins at text[at], or 0 when the byte
// there must be escaped: a C0 control, DEL, the start of a C1 control (U+0080 to U+009F, which
// some terminals act on as they do on ESC), or a byte that begins no valid UTF-8 sequence (an
// overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t printable_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t lowest = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, code = lead & 0x1fu, lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, code = lead & 0x0fu, lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, code = lead & 0x07u, lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0u) != 0x80u) {
            return 0;
        }
        code = code << 6 | (byte(at + i) & 0x3fu);
    }
    const bool valid = code >= lowest && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    const bool c1_control = code <= 0x9f;
    return valid && !c1_control ? length : 0;
}

}  // namespace

std::string shown_argument(std::string_view argument) {
    bool plain = true;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < argument.size() && plain; ++characters) {
        const std::size_t length = printable_length(argument, at);
        plain = length != 0;
        at += length;
    }
    const bool blank_at_an_end = !argument.empty() && (argument.front() == ' ' || argument.back() == ' ');
    if (plain && !argument.empty() && !blank_at_an_end && characters <= shown_argument_length) {
        return std::string{argument};
    }
    std::string shown = "\"";
    std::size_t at = 0;
    for (characters = 0; at < argument.size() && characters < shown_argument_length; ++characters) {
        const std::size_t length = printable_length(argument, at);
        if (length == 0) {
            static constexpr char digits[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(argument[at]);
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0x0fu];
            ++at;
        } else {
            if (argument[at] == '"' || argument[at] == '\\') {
                shown += '\\';
            }
            shown.append(argument.substr(at, length));
            at += length;
        }
    }
    shown += '"';
    if (at < argument.size()) {
        shown += "... (" + std::to_string(argument.size()) + " bytes)";
    }
    return shown;
}

}  // namespace command_line
