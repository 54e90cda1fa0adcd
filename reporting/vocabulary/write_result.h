#pragma once

#include <cstdint>
#include <string>

namespace martingale {

// What became of writing a whole buffer, on either system.
enum class write_outcome {
    written,      // every byte
    reader_gone,  // a pipe or socket whose reader has gone: nothing written can ever be read
    failed,       // any other failure, or a write that took nothing
};

// A whole write's result: what became of it and, when it did not go through, the code the
// system gave for the failure (errno on POSIX, GetLastError() on Windows). The code is 0
// once every byte is written, and for a write the system took no byte of without a word.
struct write_result {
    write_outcome outcome = write_outcome::written;
    std::uint32_t error = 0;

    bool written() const { return outcome == write_outcome::written; }
    friend bool operator==(const write_result&, const write_result&) = default;
};

// The system's words for the failure, such as "No space left on device", with no full
// stop or line end after them; for a failure that came with no code, "the system took no
// byte". Each system has its own (posix/, windows/).
std::string describe(const write_result& result);

}  // namespace martingale
