#include "tools/plot_capital/chart_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "tools/plot_capital/chart_error.h"

namespace plot_capital {

namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A signal that ends the tool, Ctrl-C for one, would leave the temporary file behind: until
// the chart is committed these signals remove it first and then end the tool as they would
// have. A signal ignored by whoever started the tool stays ignored.
constexpr std::array ending_signals{SIGHUP, SIGINT, SIGTERM};
std::array<char, 4096> pending_path{};  // the temporary file, for the signal handler

extern "C" void remove_pending_and_end(int signal) {
    unlink(pending_path.data());
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void remove_on_ending_signals(const std::string& path) {
    if (path.size() >= pending_path.size()) {
        return;
    }
    std::memcpy(pending_path.data(), path.c_str(), path.size() + 1);
    for (const int signal : ending_signals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            struct sigaction removal {};
            removal.sa_handler = remove_pending_and_end;
            sigemptyset(&removal.sa_mask);
            sigaction(signal, &removal, nullptr);
        }
    }
}

void keep_on_ending_signals() {
    for (const int signal : ending_signals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == remove_pending_and_end) {
            std::signal(signal, SIG_DFL);
        }
    }
}

}  // namespace

chart_file::chart_file(std::string output) : output_(std::move(output)) {
    struct stat status {};
    if (output_.empty() || output_.back() == '/' || (stat(output_.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        throw chart_error("cannot write the chart to " + output_ + ": it is a directory");
    }
    const std::string directory = directory_of(output_);
    for (int attempt = 0;; ++attempt) {
        temporary_ = directory + "/.plot-capital-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".png";
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            remove_on_ending_signals(temporary_);
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            temporary_.clear();
            throw chart_error("cannot write a chart in " + directory + ": " + std::strerror(error));
        }
    }
}

chart_file::~chart_file() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
    keep_on_ending_signals();
}

void chart_file::commit() {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_size == 0) {
        throw chart_error("gnuplot wrote no chart");
    }
    if (close(fd_) != 0) {
        fd_ = -1;
        throw chart_error("cannot write the chart to " + output_ + ": " + std::strerror(errno));
    }
    fd_ = -1;
    keep_on_ending_signals();
    if (rename(temporary_.c_str(), output_.c_str()) != 0) {
        throw chart_error("cannot write the chart to " + output_ + ": " + std::strerror(errno));
    }
    temporary_.clear();
}

}  // namespace plot_capital
