#include "plot_capital/gnuplot/gnuplot_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot_capital/system/blocked_signals.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/system/scratch_file.h"
#include "plot_capital/system/write_all.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/posix/would_block.h"

extern char** environ;

namespace plot_capital {

namespace {

// gnuplot's first line of complaint, trimmed, for a one-line message, shown as every
// argument is (control bytes escaped, a long line cut), so that it cannot act on the terminal.
// Before the reason gnuplot echoes the failing command ("gnuplot> ...") and a caret under it:
// neither says what went wrong, so both are passed over.
std::string first_message(std::string_view errors) {
    while (!errors.empty()) {
        const auto newline = errors.find('\n');
        std::string_view text = errors.substr(0, newline);
        errors.remove_prefix(newline == std::string_view::npos ? errors.size() : newline + 1);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) {
            text.remove_suffix(1);
        }
        const auto start = text.find_first_not_of(' ');
        const bool echo = text.starts_with("gnuplot> ") || text.find_first_not_of(" ^") == std::string_view::npos;
        if (start != std::string_view::npos && !echo) {
            return shown_name(text.substr(start));
        }
    }
    return "no message";
}

// How gnuplot ended, when no signal ended it: "exit status 1".
std::string exit_status(int status) {
    return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "wait status " + std::to_string(status);
}

[[noreturn]] void cannot_start(int error) {
    throw chart_error(std::string("cannot start gnuplot: ") + std::strerror(error));
}

// How gnuplot starts: with SIGPIPE and SIGXFSZ as the tool was started with them, in a
// process group of its own (so that the Ctrl-C that ends the input does not end it), and with
// the signal mask as it is now: the tool blocks its ending signals only while it starts
// gnuplot and arranges that gnuplot ends with it.
void set_start_attributes(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    const sigset_t defaults = signals_ignored_for_the_tool_alone();
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
}

// Where gnuplot is looked for: in PATH, or, where PATH is unset or empty, in the system's
// default path (an empty PATH would mean the current directory, where anyone may have left a
// program of that name).
std::string search_path() {
    const char* path = std::getenv("PATH");
    if (path != nullptr && *path != '\0') {
        return path;
    }
    const std::size_t size = confstr(_CS_PATH, nullptr, 0);
    if (size <= 1) {
        return "/bin:/usr/bin";
    }
    std::string system_path(size, '\0');
    confstr(_CS_PATH, system_path.data(), size);
    system_path.resize(size - 1);
    return system_path;
}

// The program to start for gnuplot found in the search path `path`: a full name, or "gnuplot"
// (which then fails as missing) when no folder of `path` has one. Empty and relative folders
// are passed over: an empty one would mean the current directory, where anyone may have left a
// program of that name.
std::string gnuplot_in(const std::string& path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        start = end + 1;
        const std::string program = folder + "/gnuplot";
        if (folder.starts_with('/') && access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return "gnuplot";
}

}  // namespace

gnuplot_process::gnuplot_process(int output_fd, std::size_t data_reserve) : data_reserve_(data_reserve) {
    data_fd_ = scratch_file(data_reserve_);
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        cannot_start(errno);
    }
    input_fd_ = input[1];
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(input[0]);
        cannot_start(errno);
    }
    errors_fd_ = errors[0];
    // Both ends that stay here are served by one poll loop, never by a call that blocks.
    fcntl(input_fd_, F_SETFL, O_NONBLOCK);
    fcntl(errors_fd_, F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&files, data_fd_, gnuplot_data_fd);
    posix_spawnattr_t attributes;
    set_start_attributes(attributes);

    char name[] = "gnuplot";
    char default_settings[] = "--default-settings";
    char* argv[] = {name, default_settings, nullptr};
    const std::string searched = search_path();
    int error = 0;
    {
        // No ending signal comes between starting gnuplot and arranging that it ends with the
        // tool.
        const blocked_signals blocked{ending_signal_set()};
        const std::string program = gnuplot_in(searched);
        error =
            program.starts_with('/') ? posix_spawn(&pid_, program.c_str(), &files, &attributes, argv, environ) : ENOENT;
        if (error == 0) {
            end_group_on_ending_signals(pid_);
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(input[0]);
    close(errors[1]);
    if (error == ENOENT) {
        pid_ = -1;
        throw chart_error("gnuplot is not installed (looked for in " + shown_name(searched) +
                          "); on Debian or Ubuntu: sudo apt-get install gnuplot-nox");
    }
    if (error != 0) {
        pid_ = -1;
        cannot_start(error);
    }
    // A descriptor that polls readable once gnuplot has ended, so that a child of gnuplot
    // that keeps its standard error open cannot hold the tool. (glibc's own wrapper is not
    // declared for C++ in every version.)
    exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    try {
        await_answer();
    } catch (...) {
        end();
        throw;
    }
}

gnuplot_process::~gnuplot_process() { end(); }

void gnuplot_process::end() {
    // gnuplot ends at the end of an empty script; with its standard error closed here it
    // cannot block on a full pipe meanwhile.
    for (int* fd : {&input_fd_, &errors_fd_}) {
        if (*fd >= 0) {
            close(*fd);
        }
        *fd = -1;
    }
    if (pid_ > 0) {
        wait();
    }
    for (int* fd : {&data_fd_, &exit_fd_}) {
        if (*fd >= 0) {
            close(*fd);
        }
        *fd = -1;
    }
}

// gnuplot reads no data until the end of the input, but it can be asked at once whether it
// runs: it prints a line it is sent to its standard error. A gnuplot that cannot start (a
// missing library, too little memory) ends instead, and says why.
void gnuplot_process::await_answer() {
    constexpr std::string_view probe = "print \"plot-capital: gnuplot answers\"\n";
    constexpr std::string_view answer = "plot-capital: gnuplot answers\n";
    // Far smaller than a pipe's buffer: one write takes it, or gnuplot has gone.
    (void)!write(input_fd_, probe.data(), probe.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_patience_ms);
    for (bool ended = false;;) {
        if (const auto at = errors_.find(answer); at != std::string::npos) {
            errors_.erase(at, answer.size());
            return;
        }
        if (ended || (errors_fd_ < 0 && exit_fd_ < 0)) {
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            throw chart_error("gnuplot did not answer within " + std::to_string(start_patience_ms / 1000) +
                              " s of its start");
        }
        pollfd ready[2] = {{errors_fd_, POLLIN, 0}, {exit_fd_, POLLIN, 0}};
        if (poll(ready, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            throw chart_error(std::string("cannot wait for gnuplot: ") + std::strerror(errno));
        }
        ended = ready[1].revents != 0;
        if (ready[0].revents != 0 || ended) {
            keep_errors();
        }
    }
    const int status = wait();
    if (WIFSIGNALED(status)) {
        throw chart_error("gnuplot was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ") as it started: " + first_message(errors_));
    }
    throw chart_error("gnuplot failed as it started (" + exit_status(status) + "): " + first_message(errors_));
}

void gnuplot_process::run(const gnuplot_script& script) {
    if (const int error = write_all(data_fd_, script.data); error != 0) {
        throw chart_error(std::string("cannot write gnuplot's data: ") + std::strerror(error));
    }
    // What the data did not need is the chart's to take.
    release_room(data_fd_, data_reserve_);
    // A failed write means gnuplot has gone; its status and message tell why.
    const bool script_sent = converse(script.commands);
    const int status = wait();
    if (WIFSIGNALED(status)) {
        throw chart_error("gnuplot was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ")");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !script_sent) {
        throw chart_error("gnuplot failed (" + exit_status(status) + "): " + first_message(errors_));
    }
}

bool gnuplot_process::converse(std::string_view commands) {
    bool sent = true;
    bool ended = false;
    while (input_fd_ >= 0 || (errors_fd_ >= 0 && !ended)) {
        if (input_fd_ >= 0 && commands.empty()) {
            close(input_fd_);
            input_fd_ = -1;
            continue;
        }
        pollfd ready[3] = {{input_fd_, POLLOUT, 0}, {errors_fd_, POLLIN, 0}, {exit_fd_, POLLIN, 0}};
        if (poll(ready, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw chart_error(std::string("cannot wait for gnuplot: ") + std::strerror(errno));
        }
        if (ready[0].revents != 0) {
            const ssize_t n = write(input_fd_, commands.data(), commands.size());
            if (n > 0) {
                commands.remove_prefix(static_cast<std::size_t>(n));
            } else if (n == 0 || (!martingale::would_block(errno) && errno != EINTR)) {
                sent = false;  // gnuplot has stopped reading
                commands = {};
            }
        }
        if (ready[1].revents != 0) {
            keep_errors();
        }
        if (ready[2].revents != 0) {
            ended = true;
            keep_errors();  // what it wrote before it ended
        }
    }
    return sent;
}

// Reads what gnuplot's standard error holds now, keeping it while there is room.
void gnuplot_process::keep_errors() {
    char chunk[65536];
    while (errors_fd_ >= 0) {
        const ssize_t n = read(errors_fd_, chunk, sizeof chunk);
        if (n > 0) {
            errors_.append(chunk, std::min(static_cast<std::size_t>(n), kept_errors - errors_.size()));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && martingale::would_block(errno)) {
            return;  // nothing more for now
        }
        close(errors_fd_);  // the end, or an error that will not go away
        errors_fd_ = -1;
    }
}

// Waits for gnuplot to end, lets its group go while its number is still its own, then reaps it.
int gnuplot_process::wait() {
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    forget_group();
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

}  // namespace plot_capital
