#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "reporting/output_sink.h"
#include "reporting/windows/crlf_form.h"

namespace martingale {

// The Windows calls that standard output makes, so that tests can stand in for the
// system. Their types are spelled out so that this header needs no <windows.h>: a
// handle is a pointer, a count of bytes and an error code 32-bit unsigned numbers.
struct handle_calls {
    bool (*write_file)(void* handle, const char* data, std::uint32_t size, std::uint32_t& written);
    std::uint32_t (*last_error)();
    void (*exit_process)(unsigned status);
};

extern const handle_calls system_handle_calls;

// Writes all `size` bytes to `handle` with WriteFile, going on with the rest after a
// short write. Windows has no interrupted write to repeat.
write_outcome write_file_fully(void* handle, const char* data, std::size_t size,
                               const handle_calls& calls = system_handle_calls);

// Writes each buffer to a Windows handle in the Windows text form, every "\n" as
// "\r\n", with one write of 512 + (newlines in the buffer) bytes.
//
// Windows has no SIGPIPE, so the process ends here when a pipe's reader has gone, with
// exit status reader_gone_status, as a filter ends on POSIX; without that, a
// `martingale | more` that quits would leave the program running silently for ever.
// Every other failure makes the stream go silent, and the simulation goes on.
class handle_sink final : public output_sink {
public:
    explicit handle_sink(void* handle, const handle_calls& calls = system_handle_calls)
        : handle_(handle), calls_(&calls) {}

    bool write_buffer(std::span<const char> text) override;

private:
    void* handle_;
    const handle_calls* calls_;
    std::array<char, crlf_room(output_buffer_size)> crlf_text_{};
};

}  // namespace martingale
