#include "tests/support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace martingale {

namespace {

std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

child_process::child_process(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, int output_fd, int error_fd, int input_fd,
                             pid_t group) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (input_fd != inherited) {
        posix_spawn_file_actions_adddup2(&files, input_fd, STDIN_FILENO);
    }
    if (output_fd == closed) {
        posix_spawn_file_actions_addclose(&files, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&files, output_fd, STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&files, error_fd, STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    int flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (group != parent_group) {
        posix_spawnattr_setpgroup(&attributes, group);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags));

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    const int error =
        posix_spawn(&pid_, program.c_str(), &files, &attributes, c_strings(argv).data(), c_strings(envp).data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
}

child_process::~child_process() {
    try {
        if (running()) {
            kill(pid_, SIGKILL);
            wait_for(patience);
        }
    } catch (const std::exception&) {
        // Nothing left to do for a child that cannot be waited for.
    }
}

bool child_process::running() {
    if (status_) {
        return false;
    }
    int status = 0;
    pid_t reaped;
    while ((reaped = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (reaped < 0) {
        throw std::runtime_error("cannot wait for child " + std::to_string(pid_) + ": " + std::strerror(errno));
    }
    if (reaped == pid_) {
        status_ = status;
    }
    return !status_;
}

int child_process::stop(int signal, std::chrono::milliseconds limit) {
    // Once reaped, the child's PID may already belong to another process.
    if (!running()) {
        return *status_;
    }
    kill(pid_, signal);
    if (const std::optional<int> status = wait_for(limit)) {
        return *status;
    }
    kill(pid_, SIGKILL);
    wait_for(patience);
    throw std::runtime_error("child " + std::to_string(pid_) + " still running " + std::to_string(limit.count()) +
                             " ms after signal " + std::to_string(signal) + " (" + strsignal(signal) + ")");
}

std::optional<int> child_process::wait_for(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status_;
}

std::string describe_wait_status(int status) {
    if (WIFEXITED(status)) {
        return "exited with " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "wait status " + std::to_string(status);
}

}  // namespace martingale
