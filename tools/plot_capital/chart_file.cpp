#include "tools/plot_capital/chart_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/plot_capital/chart_error.h"
#include "tools/plot_capital/disk_space.h"
#include "tools/plot_capital/named_file_cleanup.h"
#include "tools/plot_capital/whole_png.h"
#include "tools/plot_capital/write_all.h"

namespace plot_capital {

namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string temporary_name(const std::string& directory, int attempt) {
    return directory + "/.plot-capital-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".png";
}

// Gives the unnamed file open on `fd` the name `path`. Linking by descriptor needs a
// privilege that /proc's link to the descriptor does not.
int link_unnamed(int fd, const std::string& path) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return -1;
    }
    const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Blocks every signal that can be blocked for its lifetime.
class all_signals_blocked {
public:
    all_signals_blocked() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &previous_);
    }
    ~all_signals_blocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    all_signals_blocked(const all_signals_blocked&) = delete;
    all_signals_blocked& operator=(const all_signals_blocked&) = delete;

private:
    sigset_t previous_{};
};

void write_to_standard_output(const char* data, std::size_t size) {
    if (const int error = write_all(STDOUT_FILENO, {data, size}); error != 0) {
        throw chart_error(std::string("cannot write the chart to standard output: ") + std::strerror(error));
    }
}

void copy_to_standard_output(int fd) {
    char chunk[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = pread(fd, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw chart_error(std::string("cannot read the chart back: ") + std::strerror(errno));
        }
        if (n == 0) {
            return;
        }
        write_to_standard_output(chunk, static_cast<std::size_t>(n));
        offset += n;
    }
}

}  // namespace

chart_file::chart_file(std::string output) : output_(std::move(output)) {
    if (to_standard_output()) {
        const char* tmp = std::getenv("TMPDIR");
        directory_ = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    } else {
        // What is there already, through a symbolic link, must be a regular file: the chart
        // would replace a FIFO or a device node as readily as a file.
        struct stat status {};
        const bool exists = stat(output_.c_str(), &status) == 0;
        if (output_.empty() || output_.back() == '/' || (exists && S_ISDIR(status.st_mode))) {
            throw chart_error("cannot write the chart to " + output_ + ": it is a directory");
        }
        if (exists && !S_ISREG(status.st_mode)) {
            throw chart_error("cannot write the chart to " + output_ + ": it is not a regular file");
        }
        directory_ = directory_of(output_);
    }
    fd_ = open(directory_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        throw chart_error("cannot write a chart in " + directory_ + ": " + std::strerror(errno));
    }
    // This file system makes no unnamed files: a named one, removed on every way out.
    const ending_signals_blocked blocked;
    for (int attempt = 0;; ++attempt) {
        temporary_ = temporary_name(directory_, attempt);
        fd_ = open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            if (to_standard_output()) {
                unlink(temporary_.c_str());
                temporary_.clear();
            } else {
                remove_on_ending_signals(temporary_);
            }
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            temporary_.clear();
            throw chart_error("cannot write a chart in " + directory_ + ": " + std::strerror(error));
        }
    }
}

chart_file::~chart_file() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        keep_on_ending_signals();
    }
}

void chart_file::finish() {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_size == 0) {
        throw chart_error("gnuplot wrote no chart");
    }
    if (!is_whole_png(fd_)) {
        throw chart_error("gnuplot wrote no whole PNG (" + std::to_string(status.st_size) + " bytes" +
                          (may_be_full(fd_) ? "; is the disk full?)" : ")"));
    }
    if (to_standard_output()) {
        copy_to_standard_output(fd_);
        return;
    }
    const std::string failure = "cannot write the chart to " + output_ + ": ";
    if (fsync(fd_) != 0) {
        throw chart_error(failure + std::strerror(errno));
    }
    // A late write error can show at close; the unnamed file needs a descriptor until it is
    // named, so a second one is closed here and checked.
    const int second = dup(fd_);
    if (second < 0 || close(second) != 0) {
        throw chart_error(failure + std::strerror(errno));
    }
}

void chart_file::commit() {
    if (to_standard_output()) {
        return;
    }
    const std::string failure = "cannot write the chart to " + output_ + ": ";
    if (!temporary_.empty()) {
        if (rename(temporary_.c_str(), output_.c_str()) != 0) {
            throw chart_error(failure + std::strerror(errno));
        }
        keep_on_ending_signals();
        temporary_.clear();
        return;
    }
    if (link_unnamed(fd_, output_) == 0) {
        return;
    }
    if (errno != EEXIST) {
        throw chart_error(failure + std::strerror(errno));
    }
    // A link cannot replace a file: a link under a temporary name, renamed onto the output.
    // No signal that can be blocked comes between the two.
    const all_signals_blocked blocked;
    for (int attempt = 0;; ++attempt) {
        const std::string linked = temporary_name(directory_, attempt);
        if (link_unnamed(fd_, linked) == 0) {
            if (rename(linked.c_str(), output_.c_str()) != 0) {
                const int error = errno;
                unlink(linked.c_str());
                throw chart_error(failure + std::strerror(error));
            }
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            throw chart_error(failure + std::strerror(errno));
        }
    }
}

}  // namespace plot_capital
