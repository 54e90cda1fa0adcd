#include "plot_capital/chart_file/chart_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

// `path` with its empty and "." parts left out and each ".." taking the part before it away:
// "//dev/./stdout" and "/dev/../dev/stdout" are "/dev/stdout". Only for comparing names.
std::string lexically_normal(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal = path.starts_with('/') ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        normal.append(i > 0 ? "/" : "").append(parts[i]);
    }
    return normal;
}

// The descriptor that `output` names, if it names one, however the name is spelt. A name
// that ends in "/" names a directory, never a descriptor.
std::optional<int> named_descriptor(const std::string& output) {
    if (output == "-") {
        return STDOUT_FILENO;
    }
    if (output.empty() || output.back() == '/') {
        return std::nullopt;
    }
    const std::string normal = lexically_normal(output);
    if (normal == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (normal == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (!normal.starts_with(prefix) || normal.size() == prefix.size() || normal.size() - prefix.size() > 9) {
            continue;
        }
        int fd = 0;
        for (const char digit : normal.substr(prefix.size())) {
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
bool may_replace(const struct stat& directory, const struct stat& file) {
    if ((directory.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = geteuid();
    return user == 0 || user == file.st_uid || user == directory.st_uid;
}

// In a sticky directory that anyone may write to, a link is followed only when it is the
// user's own or the directory owner's: another user's link there may point at anything of the
// user's. The kernel applies the same rule to the links it follows where the system asks it
// to; the links followed here are read by the tool, so it applies the rule itself, always.
bool may_follow(const struct stat& directory, const struct stat& link) {
    const bool open_to_all = (directory.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !open_to_all || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// The standard stream that writes to the file `target`, if one does: "standard output" or
// "standard error".
const char* standard_stream_writing_to(const struct stat& target) {
    for (const auto& [fd, name] : {std::pair{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && same_file(target, stream)) {
            return name;
        }
    }
    return nullptr;
}

// The text of the link `name` in `directory_fd`. Throws chart_error after `failure`.
std::string link_text(int directory_fd, const std::string& name, const std::string& failure) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = readlinkat(directory_fd, name.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
        throw chart_error(failure + std::strerror(n < 0 ? errno : ENAMETOOLONG));
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

bool names_a_descriptor(const std::string& output) { return named_descriptor(output).has_value(); }

chart_target::chart_target(const std::string& output, int input_fd) : output_(output), shown_(shown_name(output)) {
    try {
        if (const std::optional<int> fd = named_descriptor(output)) {
            use_descriptor(*fd, input_fd);
        } else {
            find_file(output, input_fd, 0);
        }
    } catch (...) {
        close_files();
        throw;
    }
}

void chart_target::use_descriptor(int fd, int input_fd) {
    where_ = kind::descriptor;
    fd_ = fd;
    if (output_ == "-") {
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
    // A chart is no text to read: written to a terminal it would only garble it.
    if (isatty(fd_) != 0) {
        throw chart_error(failure + "it is a terminal; redirect it to a file or a pipe");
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

void chart_target::find_file(const std::string& path, int input_fd, int links_followed) {
    const std::string failure = "cannot write the chart to " + shown_ + ": ";
    const bool followed = links_followed > 0;
    if (followed) {
        if (const std::optional<int> fd = named_descriptor(path)) {
            use_descriptor(*fd, input_fd);
            return;
        }
    }
    if (path.back() == '/') {
        struct stat status {};
        if (stat(path.c_str(), &status) != 0) {
            throw chart_error(failure + std::strerror(errno));
        }
        throw chart_error(failure + (followed ? "it is a link to a directory" : "it is a directory"));
    }
    const auto slash = path.rfind('/');
    directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (directory_fd_ >= 0) {
        close(directory_fd_);
    }
    // A directory that its user may only write to and search (a drop box) is opened for the
    // names in it alone.
    directory_readable_ = true;
    directory_fd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd_ < 0 && errno == EACCES) {
        directory_readable_ = false;
        directory_fd_ = open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (directory_fd_ < 0) {
        if (followed && errno == ENOENT) {
            throw chart_error(failure + "it is a link that points nowhere");
        }
        throw chart_error("cannot write a chart in " + shown_name(directory_) + ": " + std::strerror(errno));
    }
    if (name_ == "." || name_ == "..") {
        throw chart_error(failure + (followed ? "it is a link to a directory" : "it is a directory"));
    }
    struct stat directory {};
    if (fstat(directory_fd_, &directory) != 0) {
        throw chart_error("cannot write a chart in " + shown_name(directory_) + ": " + std::strerror(errno));
    }
    // A name too long for the directory fails here too (ENAMETOOLONG).
    struct stat status {};
    if (fstatat(directory_fd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            throw chart_error(failure + std::strerror(errno));
        }
        if (followed) {
            throw chart_error(failure + "it is a link that points nowhere");
        }
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        if (!may_follow(directory, status)) {
            throw chart_error(failure + "it is another user's link in a directory where anyone may make links");
        }
        // Followed one link at a time, each in its own directory, so that each is checked.
        if (links_followed == max_links_followed) {
            throw chart_error(failure + std::strerror(ELOOP));
        }
        const std::string text = link_text(directory_fd_, name_, failure);
        if (text.empty()) {
            throw chart_error(failure + "it is a link that points nowhere");
        }
        find_file(text.starts_with('/') ? text : directory_ + "/" + text, input_fd, links_followed + 1);
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        throw chart_error(failure + (followed ? "it is a link to a directory" : "it is a directory"));
    }
    if (!S_ISREG(status.st_mode)) {
        throw chart_error(
            failure + (followed ? "it is a link to something that is not a regular file" : "it is not a regular file"));
    }
    if (is_input(status, input_fd)) {
        throw chart_error(failure + "it is the input");
    }
    // Replaced, the file a standard stream appends to would take the chart while the stream
    // wrote on to the old file, unlinked.
    if (const char* stream = standard_stream_writing_to(status)) {
        throw chart_error(failure + "-o names the file " + stream + " writes to");
    }
    if (!may_replace(directory, status)) {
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
