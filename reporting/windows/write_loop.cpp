#include "reporting/windows/write_loop.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace martingale {

namespace {

bool write_file(void* handle, const char* data, std::uint32_t size, std::uint32_t& written) {
    DWORD count = 0;
    const BOOL done = ::WriteFile(handle, data, size, &count, nullptr);
    written = count;
    return done != FALSE;
}

std::uint32_t last_error() { return ::GetLastError(); }

void exit_process(unsigned status) { ::ExitProcess(status); }

// What WriteFile reports once the reading end of a pipe has been closed: Windows says
// ERROR_NO_DATA for an anonymous pipe and ERROR_BROKEN_PIPE or ERROR_PIPE_NOT_CONNECTED
// for a named one (wine reports the latter for a pipe of the host system).
bool reader_has_gone(std::uint32_t error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

const handle_calls system_handle_calls{write_file, last_error, exit_process};

write_result write_file_fully(void* handle, const char* data, std::size_t size, const handle_calls& calls) {
    while (size > 0) {
        const auto asked =
            static_cast<std::uint32_t>(std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
        std::uint32_t written = 0;
        if (!calls.write_file(handle, data, asked, written)) {
            const std::uint32_t error = calls.last_error();
            return {reader_has_gone(error) ? write_outcome::reader_gone : write_outcome::failed, error};
        }
        if (written == 0) {
            return {write_outcome::failed, 0};
        }
        data += written;
        size -= written;
    }
    return {};
}

}  // namespace martingale
