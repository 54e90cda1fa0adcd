#pragma once

#include <windows.h>

#include <array>

#include "reporting/block_sink.h"
#include "reporting/windows/write_file_fully.h"

namespace martingale {

// Writes each block to a Windows handle in the Windows text form, every "\n" as
// "\r\n", with one write of 512 + (newlines in the block) bytes.
//
// Windows has no SIGPIPE, so the process ends here when a pipe's reader has gone, with
// exit status reader_gone_status, as a filter ends on POSIX; without that, a
// `martingale | more` that quits would leave the program running silently for ever.
// Every other failure makes the stream go silent, and the simulation goes on.
class handle_sink final : public block_sink {
public:
    // 128 + SIGPIPE: what a POSIX shell reports for a filter that a closed pipe ended.
    static constexpr UINT reader_gone_status = 141;

    explicit handle_sink(HANDLE handle, const handle_calls& calls = system_handle_calls)
        : handle_(handle), calls_(&calls) {}

    bool write_block(std::span<const char> block) override;

private:
    HANDLE handle_;
    const handle_calls* calls_;
    std::array<char, 2 * output_block_size> text_{};
};

}  // namespace martingale
