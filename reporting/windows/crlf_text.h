#pragma once

#include <cstddef>
#include <span>

namespace martingale {

// Writes `text` to `out` in the Windows text form, each "\n" as "\r\n", and returns the
// number of bytes written: text.size() plus the number of newlines in it. `out` must
// hold twice text.size() bytes. "a\nb" becomes "a\r\nb".
inline std::size_t to_crlf(std::span<const char> text, char* out) {
    char* end = out;
    for (const char c : text) {
        if (c == '\n') {
            *end++ = '\r';
        }
        *end++ = c;
    }
    return static_cast<std::size_t>(end - out);
}

}  // namespace martingale
