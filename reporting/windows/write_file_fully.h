#pragma once

#include <windows.h>

#include <cstddef>

namespace martingale {

// The system calls that the Windows side of standard output makes, so that tests can
// stand in for the system.
struct handle_calls {
    BOOL(WINAPI* write_file)(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
    DWORD(WINAPI* last_error)();
    void(WINAPI* exit_process)(UINT status);
};

extern const handle_calls system_handle_calls;

enum class write_outcome {
    written,      // every byte
    reader_gone,  // the handle is a pipe whose reading end has been closed
    failed,       // any other failure, or a write that took nothing
};

// Writes all `size` bytes to `handle` with WriteFile, going on with the rest after a
// short write. Windows has no interrupted write to repeat.
write_outcome write_file_fully(HANDLE handle, const char* data, std::size_t size,
                               const handle_calls& calls = system_handle_calls);

}  // namespace martingale
