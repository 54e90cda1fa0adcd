#pragma once

#include <cstddef>
#include <cstdint>

#include "reporting/vocabulary/write_result.h"

namespace martingale {

// The Windows calls that a write makes, so that tests can stand in for the
// system. Their types are spelled out so that this header needs no <windows.h>: a
// handle is a pointer, a count of bytes and an error code 32-bit unsigned numbers.
struct handle_calls {
    bool (*write_file)(void* handle, const char* data, std::uint32_t size, std::uint32_t& written);
    std::uint32_t (*last_error)();
    void (*exit_process)(unsigned status);
};

extern const handle_calls system_handle_calls;

// The Windows write loop: writes all `size` bytes to `handle` with WriteFile, going on with
// the rest after a short write. Windows has no interrupted write to repeat. The result
// carries GetLastError()'s code of a failure.
write_result write_file_fully(void* handle, const char* data, std::size_t size,
                              const handle_calls& calls = system_handle_calls);

}  // namespace martingale
