#pragma once

#include <array>
#include <cstddef>

#include "reporting/output_sink.h"
#include "reporting/windows/crlf_form.h"
#include "reporting/windows/write_loop.h"

namespace martingale {

// Writes each buffer to a Windows handle in the Windows text form, every "\n" as
// "\r\n", with one write of 512 + (newlines in the buffer) bytes.
//
// Windows has no SIGPIPE, so the process ends here when a pipe's reader has gone, with
// exit status reader_gone_status, as a filter ends on POSIX; without that, a
// `martingale | more` that quits would leave the program running silently for ever.
// Every other failure makes the stream go silent, and the sink keeps it with the system's
// code for it; the simulation goes on.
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
