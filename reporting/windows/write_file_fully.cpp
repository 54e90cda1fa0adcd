#include "reporting/windows/write_file_fully.h"

#include <algorithm>
#include <limits>

namespace martingale {

const handle_calls system_handle_calls{::WriteFile, ::GetLastError, ::ExitProcess};

namespace {

// What WriteFile reports once the reading end of a pipe has been closed: Windows says
// ERROR_NO_DATA for an anonymous pipe and ERROR_BROKEN_PIPE or ERROR_PIPE_NOT_CONNECTED
// for a named one (wine reports the latter for a pipe of the host system).
bool reader_has_gone(DWORD error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

write_outcome write_file_fully(HANDLE handle, const char* data, std::size_t size, const handle_calls& calls) {
    while (size > 0) {
        const auto asked = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!calls.write_file(handle, data, asked, &written, nullptr)) {
            return reader_has_gone(calls.last_error()) ? write_outcome::reader_gone : write_outcome::failed;
        }
        if (written == 0) {
            return write_outcome::failed;
        }
        data += written;
        size -= written;
    }
    return write_outcome::written;
}

}  // namespace martingale
