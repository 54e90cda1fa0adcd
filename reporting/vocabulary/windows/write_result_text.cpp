#include <windows.h>

#include <string>

#include "reporting/vocabulary/write_result.h"

namespace martingale {

std::string describe(const write_result& result) {
    if (result.error == 0) {
        return "the system took no byte";
    }
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        result.error, 0, text, sizeof text, nullptr);
    std::string message{text, length};
    // The system's messages end with a full stop and a line end.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(result.error) : message;
}

}  // namespace martingale
