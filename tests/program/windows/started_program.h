#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace martingale {

// How long a test waits for anything the program does. Generous, because wine starts
// slowly on a loaded machine; a program that works answers in well under a second.
inline constexpr std::chrono::seconds patience{20};

using deadline = std::chrono::steady_clock::time_point;
inline deadline from_now(std::chrono::steady_clock::duration wait) { return std::chrono::steady_clock::now() + wait; }

// A handle that closes itself.
class owned_handle {
public:
    explicit owned_handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~owned_handle() { close(); }
    owned_handle(const owned_handle&) = delete;
    owned_handle& operator=(const owned_handle&) = delete;

    HANDLE get() const { return handle_; }
    void reset(HANDLE handle) {
        close();
        handle_ = handle;
    }
    void close();

private:
    HANDLE handle_;
};

// An anonymous pipe whose writing end a program started next can inherit.
struct anonymous_pipe {
    owned_handle read;
    owned_handle write;
    anonymous_pipe();
};

// A pipe of messages, read here and written by a program started next: each WriteFile
// of the program arrives as one message.
struct message_pipe {
    owned_handle read;
    owned_handle write;
    message_pipe();
};

// A program started with CreateProcess, with `output` and `errors` (either may be
// nullptr: none) as its standard output and error and an empty standard input. The
// destructor ends it if it still runs.
class started_program {
public:
    // `environment` is an environment block ("A=1\0B=2\0\0"), or nullptr for this
    // process's own.
    started_program(const std::string& path, const std::string& arguments, const char* environment, HANDLE output,
                    HANDLE errors);
    ~started_program();
    started_program(const started_program&) = delete;
    started_program& operator=(const started_program&) = delete;

    bool running() const;
    // The exit status, or nothing if it still runs after `wait`.
    std::optional<DWORD> wait_for(std::chrono::milliseconds wait) const;
    void stop() const;  // ends it and waits for it to be gone

private:
    owned_handle process_;
};

// Reads from a pipe until `size` bytes have come, the writer has gone or `until`
// passes, never blocking past it.
std::string read_until(HANDLE pipe, std::size_t size, deadline until);

// What a program run to its end wrote on its standard output and error, and its exit
// status (none if it still ran after `patience`).
struct finished_program {
    std::string output;
    std::string errors;
    std::optional<DWORD> status;
};

// Runs the program at `path` with `arguments` (one command line, as Windows passes it) to
// its end, its standard output and error each read through a pipe.
finished_program run_to_end(const std::string& path, const std::string& arguments);

// The next message on a message pipe, or nothing if none comes before `until`.
std::optional<std::string> read_message(HANDLE pipe, deadline until);

}  // namespace martingale
