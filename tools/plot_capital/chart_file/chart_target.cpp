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

// Checks the links on the way to the directory `directory`, which the kernel follows when it
// is opened: each leading part of the name that is a link is checked as the target's own last
// link is (may_follow). Returns 0, or the errno of a part that cannot be looked at, as opening
// the directory would fail; throws chart_error after `failure` for a link it may not follow.
int check_links_on_the_way(const std::string& directory, const std::string& failure) {
    for (std::size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
        const std::string part = directory.substr(0, end);
        const std::size_t slash = part.rfind('/');
        const std::string last = slash == std::string::npos ? part : part.substr(slash + 1);
        if (!last.empty() && last != "." && last != "..") {
            struct stat status {};
            if (lstat(part.c_str(), &status) != 0) {
                return errno;
            }
            const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : part.substr(0, slash);
            struct stat holder {};
            if (S_ISLNK(status.st_mode) && stat(parent.c_str(), &holder) == 0 && !may_follow(holder, status)) {
                throw chart_error(failure + shown_name(part) +
                                  " is another user's link in a directory where anyone may make links");
            }
        }
        if (end == std::string::npos) {
            return 0;
        }
    }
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

// The refusal of a directory as the target, said to be behind a link when a link led to it.
std::string directory_refusal(bool followed) { return followed ? "it is a link to a directory" : "it is a directory"; }

constexpr const char* points_nowhere = "it is a link that points nowhere";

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

// Decides what `path` leads to, one entry at a time: a descriptor's name reached through a
// link, a name that ends in "/", the name's directory, and then what the name is there: nothing
// yet (a new file), a link, or another entry.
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
        refuse_directory_path(path, followed, failure);
    }
    open_directory(path, followed, failure);
    if (name_ == "." || name_ == "..") {
        throw chart_error(failure + directory_refusal(followed));
    }
    struct stat directory {};
    if (fstat(directory_fd_, &directory) != 0) {
        throw chart_error("cannot write a chart in " + shown_name(directory_) + ": " + std::strerror(errno));
    }
    const std::optional<struct stat> entry = look_up_name(followed, failure);
    if (!entry) {
        return;
    }
    if (S_ISLNK(entry->st_mode)) {
        follow_link(directory, *entry, input_fd, links_followed, failure);
        return;
    }
    refuse_unless_regular(*entry, followed, failure);
    use_regular_file(directory, *entry, input_fd, failure);
}

// A name that ends in "/" can only name a directory: it is refused as one when it leads
// somewhere, and with the reason it leads nowhere otherwise.
void chart_target::refuse_directory_path(const std::string& path, bool followed, const std::string& failure) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw chart_error(failure + std::strerror(errno));
    }
    throw chart_error(failure + directory_refusal(followed));
}

// Splits `path` into its directory and name and holds the directory open, after checking the
// links on the way to it, so that all later work is relative to that directory. A directory
// that its user may only write to and search (a drop box) is opened for the names in it alone.
// A missing directory reached through a link means that the link points nowhere.
void chart_target::open_directory(const std::string& path, bool followed, const std::string& failure) {
    const auto slash = path.rfind('/');
    directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (directory_fd_ >= 0) {
        close(directory_fd_);
        directory_fd_ = -1;
    }
    directory_readable_ = true;
    if (const int error = check_links_on_the_way(directory_, failure); error != 0) {
        errno = error;
    } else {
        directory_fd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (directory_fd_ < 0 && errno == EACCES) {
        directory_readable_ = false;
        directory_fd_ = open(directory_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (directory_fd_ < 0) {
        if (followed && errno == ENOENT) {
            throw chart_error(failure + points_nowhere);
        }
        throw chart_error("cannot write a chart in " + shown_name(directory_) + ": " + std::strerror(errno));
    }
}

// What the name is in its directory, the name itself and not what a link there points to, or
// nothing when there is no such name: a new file, unless a link led to the missing name. A name
// too long for the directory fails here too (ENAMETOOLONG).
std::optional<struct stat> chart_target::look_up_name(bool followed, const std::string& failure) const {
    struct stat status {};
    if (fstatat(directory_fd_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            throw chart_error(failure + std::strerror(errno));
        }
        if (followed) {
            throw chart_error(failure + points_nowhere);
        }
        return std::nullopt;
    }
    return status;
}

// Follows the link `link`, the name in `directory`, to what it points to: only a link the tool
// may follow there (may_follow), and no more links than the kernel would follow. Links are
// followed one at a time, each in its own directory, so that each is checked.
void chart_target::follow_link(const struct stat& directory, const struct stat& link, int input_fd, int links_followed,
                               const std::string& failure) {
    if (!may_follow(directory, link)) {
        throw chart_error(failure + "it is another user's link in a directory where anyone may make links");
    }
    if (links_followed == max_links_followed) {
        throw chart_error(failure + std::strerror(ELOOP));
    }
    const std::string text = link_text(directory_fd_, name_, failure);
    if (text.empty()) {
        throw chart_error(failure + points_nowhere);
    }
    find_file(text.starts_with('/') ? text : directory_ + "/" + text, input_fd, links_followed + 1);
}

// Only a regular file is replaced by a chart: a directory, a device, a pipe or a socket under
// the name is refused, and said to be behind a link when a link led to it.
void chart_target::refuse_unless_regular(const struct stat& entry, bool followed, const std::string& failure) {
    if (S_ISDIR(entry.st_mode)) {
        throw chart_error(failure + directory_refusal(followed));
    }
    if (!S_ISREG(entry.st_mode)) {
        throw chart_error(
            failure + (followed ? "it is a link to something that is not a regular file" : "it is not a regular file"));
    }
}

// Takes the regular file `file` in `directory` as the target, unless the chart must not replace
// it: the input, the file a standard stream writes to, or another's file in a sticky directory.
// A file that is the root of a mount of its own cannot be replaced by a rename: it is opened
// for writing now and the chart written into it.
void chart_target::use_regular_file(const struct stat& directory, const struct stat& file, int input_fd,
                                    const std::string& failure) {
    if (is_input(file, input_fd)) {
        throw chart_error(failure + "it is the input");
    }
    // Replaced, the file a standard stream appends to would take the chart while the stream
    // wrote on to the old file, unlinked.
    if (const char* stream = standard_stream_writing_to(file)) {
        throw chart_error(failure + "-o names the file " + stream + " writes to");
    }
    if (!may_replace(directory, file)) {
        throw chart_error(failure + std::strerror(EPERM));
    }
    existing_ = file;
    if (is_mount_root(directory_fd_, name_, file)) {
        fd_ = openat(directory_fd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            throw chart_error(failure + std::strerror(errno));
        }
        owns_fd_ = true;
        where_ = kind::in_place;
    }
}

}  // namespace plot_capital
