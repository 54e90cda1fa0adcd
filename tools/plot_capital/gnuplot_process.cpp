#include "tools/plot_capital/gnuplot_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/plot_capital/chart_error.h"
#include "tools/plot_capital/write_all.h"

extern char** environ;

namespace plot_capital {

namespace {

// gnuplot's first line of complaint, trimmed, for a one-line message. Before the reason
// gnuplot echoes the failing command ("gnuplot> ...") and a caret under it: neither says
// what went wrong, so both are passed over.
std::string first_message(std::FILE* errors) {
    std::rewind(errors);
    char line[512];
    while (std::fgets(line, sizeof line, errors) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
            text.pop_back();
        }
        const auto start = text.find_first_not_of(' ');
        const bool echo = text.starts_with("gnuplot> ") || text.find_first_not_of(" ^") == std::string::npos;
        if (start != std::string::npos && !echo) {
            return text.substr(start);
        }
    }
    return "no message";
}

}  // namespace

gnuplot_process::gnuplot_process(int output_fd) {
    errors_ = std::tmpfile();
    data_ = std::tmpfile();
    int ends[2];
    if (errors_ == nullptr || data_ == nullptr || pipe2(ends, O_CLOEXEC) != 0) {
        throw chart_error(std::string("cannot start gnuplot: ") + std::strerror(errno));
    }
    input_fd_ = ends[1];

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, fileno(errors_), STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&files, fileno(data_), gnuplot_data_fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // ignored here, not in gnuplot
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // In a process group of its own, gnuplot is not ended by the Ctrl-C that ends the input.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    char name[] = "gnuplot";
    char* argv[] = {name, nullptr};
    const int error = posix_spawnp(&pid_, name, &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    close(ends[0]);
    if (error == ENOENT) {
        throw chart_error("gnuplot is not installed; on Debian or Ubuntu: sudo apt-get install gnuplot-nox");
    }
    if (error != 0) {
        throw chart_error(std::string("cannot start gnuplot: ") + std::strerror(error));
    }
}

gnuplot_process::~gnuplot_process() {
    if (input_fd_ >= 0) {
        close(input_fd_);  // gnuplot ends at the end of an empty script
    }
    if (pid_ > 0) {
        wait();
    }
    for (std::FILE* file : {errors_, data_}) {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
}

void gnuplot_process::run(const gnuplot_script& script) {
    if (std::fwrite(script.data.data(), 1, script.data.size(), data_) != script.data.size() ||
        std::fflush(data_) != 0) {
        throw chart_error(std::string("cannot write gnuplot's data: ") + std::strerror(errno));
    }
    // A failed write means gnuplot has gone; its status and message tell why.
    const bool script_sent = write_all(input_fd_, script.commands) == 0;
    close(input_fd_);
    input_fd_ = -1;
    const int status = wait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !script_sent) {
        throw chart_error("gnuplot failed: " + first_message(errors_));
    }
}

int gnuplot_process::wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

}  // namespace plot_capital
