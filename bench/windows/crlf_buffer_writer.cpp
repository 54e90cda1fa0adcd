// The floor of martingale.exe's output on Windows: a program that does nothing but hand
// WriteFile the CR LF form of 512-character buffers, one call a buffer, as the program's
// sink does, with none of the program's work around the calls.
//
//   crlf_buffer_writer.exe FILE BYTES
//
// FILE holds the start of the program's stream in its CR LF form; its whole buffers are
// cut from it, each after 512 characters not counting the CRs, and written to standard
// output over and over until BYTES bytes are written. Exits 0 then, 1 when a write fails
// or takes less than it was given, 2 on bad usage.
#include <windows.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "reporting/output_sink.h"

namespace {

// The CR LF form of each whole buffer at the start of `stream`.
std::vector<std::span<const char>> whole_buffers(const std::string& stream) {
    std::vector<std::span<const char>> buffers;
    std::size_t start = 0;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < stream.size(); ++at) {
        characters += stream[at] != '\r' ? 1u : 0u;
        if (characters == martingale::output_buffer_size) {
            buffers.push_back(std::span(stream).subspan(start, at + 1 - start));
            start = at + 1;
            characters = 0;
        }
    }
    return buffers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string stream{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<std::span<const char>> buffers = whole_buffers(stream);
    const unsigned long long total = std::stoull(argv[2]);
    if (buffers.empty()) {
        return 2;
    }
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    for (unsigned long long written = 0; written < total;) {
        for (const std::span<const char> buffer : buffers) {
            const auto size = static_cast<DWORD>(buffer.size());
            DWORD count = 0;
            if (!WriteFile(out, buffer.data(), size, &count, nullptr) || count != size) {
                return 1;
            }
            written += count;
        }
    }
    return 0;
}
