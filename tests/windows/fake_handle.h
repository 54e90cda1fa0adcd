#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "reporting/windows/write_file_fully.h"

namespace martingale {

// What one WriteFile call does: takes up to `accept` bytes, or fails with `error`.
struct file_write_reply {
    DWORD accept;
    DWORD error = ERROR_SUCCESS;
};

inline file_write_reply takes(DWORD bytes) { return {bytes}; }
inline file_write_reply fails(DWORD error) { return {0, error}; }

// Stands in for the system behind WriteFile, GetLastError and ExitProcess. Each
// WriteFile follows the next scripted reply; once the script is used up, every one
// takes all it is given. ExitProcess records its status and returns.
class fake_handle {
public:
    explicit fake_handle(std::vector<file_write_reply> replies = {});
    ~fake_handle();
    fake_handle(const fake_handle&) = delete;
    fake_handle& operator=(const fake_handle&) = delete;

    static const handle_calls calls;

    std::string received;             // every byte written, in order
    std::vector<std::size_t> writes;  // the size asked for by each WriteFile call
    std::vector<UINT> exit_statuses;  // one per ExitProcess call

private:
    static BOOL WINAPI write_file(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
    static DWORD WINAPI last_error();
    static void WINAPI exit_process(UINT status);

    std::deque<file_write_reply> replies_;
    DWORD last_error_ = ERROR_SUCCESS;
    static fake_handle* current_;
};

}  // namespace martingale
