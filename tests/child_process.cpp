#include "tests/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace martingale {

namespace {

// The pointers lead into `strings`, which must outlive them unchanged. The null pointer ends the
// array as posix_spawn() expects, so an empty list gives an empty environment.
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
                             const std::vector<std::string>& environment, int output_fd, int error_fd) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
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
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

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
    if (!ended_) {
        stop(SIGKILL);
    }
}

bool child_process::running() {
    if (ended_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
    }
    return !ended_;
}

int child_process::stop(int signal) {
    kill(pid_, signal);
    return wait();
}

int child_process::wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return status;
}

}  // namespace martingale
