#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace martingale {

// A child process, such as the built program, with its standard output and standard
// error on chosen descriptors. Every wait on it is bounded, so that a child that will
// not end fails a test instead of hanging it.
class child_process {
public:
    static constexpr int closed = -1;
    static constexpr int inherited = -2;
    static constexpr std::chrono::seconds patience{10};
    static constexpr pid_t own_group = 0;
    static constexpr pid_t parent_group = -1;

    // Starts `program` with `arguments` and exactly `environment`, its standard output
    // on `output_fd` (or closed), its standard error on `error_fd` and its standard input
    // on `input_fd` (or this process's own). Signals start with their default actions
    // and none is blocked, whatever this process has set. The child joins process group
    // `group`, leads a new one (own_group), or stays in this process's (parent_group).
    child_process(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, int output_fd, int error_fd, int input_fd = inherited,
                  pid_t group = parent_group);
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    // Whether the child is still running. A child found ended is reaped and its wait
    // status kept.
    bool running();

    // Sends `signal`, unless the child has ended already, and waits for it to end;
    // returns its wait status. A child still running after `limit` is killed, and
    // stop() throws std::runtime_error.
    int stop(int signal, std::chrono::milliseconds limit = patience);

    // Waits at most `limit` for the child to end on its own. Returns its wait status,
    // or nothing while it is still running.
    std::optional<int> wait_for(std::chrono::milliseconds limit);

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;  // set once the child has been reaped
};

// A wait status in words, for test messages: "exited with 3", "ended by signal 13 (...)".
std::string describe_wait_status(int status);

}  // namespace martingale
