#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/stream_assertions.h"

namespace martingale {

// `text` in the Windows text form: each "\n" as "\r\n".
inline std::string with_crlf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

// Whether every line end of `text` is CR LF, and every CR part of one.
inline bool every_line_ends_in_cr_lf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return false;
        }
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return false;
        }
    }
    return true;
}

// Whether `written` is the Windows text form of the start of the program's stream,
// `buffers` whole buffers of 512 characters long; if not, what is wrong with it.
inline testing::AssertionResult is_crlf_form_of_stream_buffers(const std::string& written, std::size_t& buffers) {
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\r' && (i + 1 == written.size() || written[i + 1] != '\n')) {
            return testing::AssertionFailure() << "a CR without LF at byte " << i;
        }
        if (c == '\n' && (i == 0 || written[i - 1] != '\r')) {
            return testing::AssertionFailure() << "an LF without CR at byte " << i;
        }
        if (c != '\r') {
            text += c;
        }
    }
    if (text.size() % 512 != 0) {
        return testing::AssertionFailure() << text.size() << " characters: not whole buffers of 512";
    }
    buffers = text.size() / 512;
    return starts_the_stream(text);
}

}  // namespace martingale
