#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "reporting/windows/handle_sink.h"

namespace martingale {

// What one WriteFile call does: takes up to `accept` bytes, or fails with `error`.
// An error of 0 (ERROR_SUCCESS) is no error.
struct file_write_reply {
    std::uint32_t accept;
    std::uint32_t error = 0;
};

inline file_write_reply takes(std::uint32_t bytes) { return {bytes}; }
inline file_write_reply fails(std::uint32_t error) { return {0, error}; }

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

    std::string received;                 // every byte written, in order
    std::vector<std::size_t> writes;      // the size asked for by each WriteFile call
    std::vector<unsigned> exit_statuses;  // one per ExitProcess call

private:
    static bool write_file(void* handle, const char* data, std::uint32_t size, std::uint32_t& written);
    static std::uint32_t last_error();
    static void exit_process(unsigned status);

    std::deque<file_write_reply> replies_;
    std::uint32_t last_error_ = 0;
    static fake_handle* current_;
};

}  // namespace martingale
