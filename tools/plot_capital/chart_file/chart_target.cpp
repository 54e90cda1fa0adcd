#include "plot_capital/chart_file/chart_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

// The descriptor that `output` names, if it names one.
std::optional<int> named_descriptor(const std::string& output) {
    if (output == "-" || output == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (output == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!output.starts_with(prefix) || output.size() == prefix.size() || output.size() - prefix.size() > 9) {
            continue;
        }
        int fd = 0;
        for (const char digit : output.substr(prefix.size())) {
            if (digit < '0' || digit > '9') {
                return std::nullopt;
            }
            fd = fd * 10 + (digit - '0');
        }
        return fd;
    }
    return std::nullopt;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool is_input(const struct stat& target, int input_fd) {
    struct stat input {};
    return fstat(input_fd, &input) == 0 && S_ISREG(input.st_mode) && same_file(target, input);
}

// Whether the file `name` in `directory_fd` is the root of a mount: a file bind-mounted
// onto the name, which a rename cannot replace (EBUSY).
bool is_mount_root(int directory_fd, const std::string& name, const struct stat& file) {
    struct statx found {};
    if (statx(directory_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, 0, &found) == 0 &&
        (found.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (found.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    struct stat directory {};
    return fstat(directory_fd, &directory) == 0 && directory.st_dev != file.st_dev;
}

// In a sticky directory only the file's owner, the directory's owner or a privileged user
// may replace a file.
bool may_replace(int directory_fd, const struct stat& file) {
    struct stat directory {};
    if (fstat(directory_fd, &directory) != 0 || (directory.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = geteuid();
    return user == 0 || user == file.st_uid || user == directory.st_uid;
}

}  // namespace

bool names_a_descriptor(const std::string& output) { return named_descriptor(output).has_value(); }

chart_target::chart_target(const std::string& output, int input_fd) : output_(output), shown_(output) {
    if (const std::optional<int> fd = named_descriptor(output)) {
        where_ = kind::descriptor;
        fd_ = *fd;
        if (output == "-") {
            shown_ = "standard output";
        }
        const std::string failure = "cannot write the chart to " + shown_ + ": ";
        const int flags = fcntl(fd_, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            throw chart_error(failure + std::strerror(EBADF));
        }
        struct stat status {};
        if (fstat(fd_, &status) == 0 && is_input(status, input_fd)) {
            throw chart_error(failure + "it is the input");
        }
        return;
    }
    try {
        find_file(output, input_fd);
    } catch (...) {
        close_files();
        throw;
    }
}

chart_target::~chart_target() { close_files(); }

void chart_target::close_files() {
    if (owns_fd_) {
        close(fd_);
        owns_fd_ = false;
    }
    if (directory_fd_ >= 0) {
        close(directory_fd_);
        directory_fd_ = -1;
    }
}

void chart_target::find_file(const std::string& path, int input_fd) {
    const std::string failure = "cannot write the chart to " + output_ + ": ";
    if (path.empty() || path.back() == '/') {
        throw chart_error(failure + "it is a directory");
    }
    const auto slash = path.rfind('/');
    directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (directory_fd_ >= 0) {
        close(directory_fd_);
    }
    directory_fd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd_ < 0) {
        throw chart_error("cannot write a chart in " + directory_ + ": " + std::strerror(errno));
    }
    if (name_ == "." || name_ == "..") {
        throw chart_error(failure + "it is a directory");
    }
    // A name too long for the directory fails here too (ENAMETOOLONG).
    struct stat status {};
    if (fstatat(directory_fd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            throw chart_error(failure + std::strerror(errno));
        }
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        if (path != output_) {
            throw chart_error(failure + "its link changed while it was followed");
        }
        // The file the link points to, through every link on the way, in its own directory.
        const std::unique_ptr<char, decltype(&std::free)> resolved{realpath(path.c_str(), nullptr), &std::free};
        if (!resolved) {
            throw chart_error(failure + (errno == ENOENT ? "it is a link that points nowhere" : std::strerror(errno)));
        }
        struct stat pointed {};
        if (stat(resolved.get(), &pointed) != 0) {
            throw chart_error(failure + std::strerror(errno));
        }
        if (S_ISDIR(pointed.st_mode)) {
            throw chart_error(failure + "it is a link to a directory");
        }
        if (!S_ISREG(pointed.st_mode)) {
            throw chart_error(failure + "it is a link to something that is not a regular file");
        }
        find_file(resolved.get(), input_fd);
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        throw chart_error(failure + "it is a directory");
    }
    if (!S_ISREG(status.st_mode)) {
        throw chart_error(failure + "it is not a regular file");
    }
    if (is_input(status, input_fd)) {
        throw chart_error(failure + "it is the input");
    }
    if (!may_replace(directory_fd_, status)) {
        throw chart_error(failure + std::strerror(EPERM));
    }
    existing_ = status;
    if (is_mount_root(directory_fd_, name_, status)) {
        fd_ = openat(directory_fd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            throw chart_error(failure + std::strerror(errno));
        }
        owns_fd_ = true;
        where_ = kind::in_place;
    }
}

}  // namespace plot_capital
