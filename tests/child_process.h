#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace martingale {

// The built program, started as a child process with its standard output and
// standard error on chosen descriptors.
class child_process {
public:
    static constexpr int closed = -1;

    // Starts `program` with `arguments` and exactly `environment`, its standard output
    // on `output_fd` (or closed) and its standard error on `error_fd`. Signals start
    // with their default actions and none is blocked, whatever this process has set.
    child_process(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, int output_fd, int error_fd);
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool running();

    // Sends `signal` and waits for the child to end; returns its wait status.
    int stop(int signal);

    // Waits for the child to end on its own; returns its wait status.
    int wait();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace martingale
