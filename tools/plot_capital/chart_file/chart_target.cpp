#include "plot_capital/chart_file/chart_target.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <utility>

#include "plot_capital/system/user_name.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

struct stat status_of(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        throw chart_error(std::string("cannot look at the chart's target: ") + std::strerror(errno));
    }
    return status;
}

bool is_input(const struct stat& target, int input_fd) {
    struct stat input {};
    return fstat(input_fd, &input) == 0 && S_ISREG(input.st_mode) && same_file(target, input);
}

// Puts the parts of `path` between its slashes, the empty ones left out, before the `parts`
// still to walk: a link's text takes the link's place.
void push_parts(std::deque<std::string>& parts, const std::string& path) {
    std::deque<std::string> leading;
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) {
            leading.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    parts.insert(parts.begin(), leading.begin(), leading.end());
}

// Whether the directory open on `directory_fd` is a procfs directory other than the root:
// every link in one is a kernel's magic link (to a process's files, its root or its working
// directory), which no link text names. The root's own links (self, thread-self) are links
// like any other.
bool holds_magic_links(int directory_fd) {
    constexpr ino_t proc_root_inode = 1;
    struct statfs file_system {};
    return fstatfs(directory_fd, &file_system) == 0 && file_system.f_type == PROC_SUPER_MAGIC &&
           status_of(directory_fd).st_ino != proc_root_inode;
}

// Whether the procfs directory open on `directory_fd` is the tool's own descriptors': the same
// directory as its procfs root's self/fd or thread-self/fd. The root is found by going up.
bool is_own_descriptor_directory(int directory_fd) {
    if (!holds_magic_links(directory_fd)) {
        return false;
    }
    const struct stat directory = status_of(directory_fd);
    int up = dup(directory_fd);
    for (int level = 0; up >= 0 && level < 4 && holds_magic_links(up); ++level) {
        const int parent = openat(up, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(up);
        up = parent;
    }
    bool own = false;
    for (const char* descriptors : {"self/fd", "thread-self/fd"}) {
        const int fd = up < 0 ? -1 : openat(up, descriptors, O_PATH | O_DIRECTORY | O_CLOEXEC);
        own = own || (fd >= 0 && same_file(status_of(fd), directory));
        if (fd >= 0) {
            close(fd);
        }
    }
    if (up >= 0) {
        close(up);
    }
    return own;
}

// Whether `name` is a descriptor's number as procfs names it: digits, without a leading zero.
bool is_descriptor_number(const std::string& name) {
    return !name.empty() && name.size() <= 9 && name.find_first_not_of("0123456789") == std::string::npos &&
           (name[0] != '0' || name.size() == 1);
}

// In a sticky directory only the file's owner, the directory's owner or a privileged user
// may replace a file.
bool may_replace(const struct stat& directory, const struct stat& file) {
    const uid_t user = geteuid();
    return (directory.st_mode & S_ISVTX) == 0 || user == 0 || user == file.st_uid || user == directory.st_uid;
}

// In a sticky directory that anyone may write to, a link is followed only when it is the
// user's own or the directory owner's: another user's link there may point at anything of the
// user's. The kernel applies the same rule to the links it follows where the system asks it
// to; the links here are followed by the tool, so it applies the rule itself, always.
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

// The text of the link open on `link_fd`. Throws chart_error after `failure`.
std::string link_text(int link_fd, const std::string& failure) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = readlinkat(link_fd, "", text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
        throw chart_error(failure + std::strerror(n < 0 ? errno : ENAMETOOLONG));
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The refusal of a directory as the target, said to be behind a link when a link led to it.
const char* directory_refusal(bool followed) { return followed ? "it is a link to a directory" : "it is a directory"; }

// `directory`, a path for messages, with `name` walked into.
std::string joined(const std::string& directory, const std::string& name) {
    return directory == "." ? name : directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

chart_target::chart_target(const std::string& output, int input_fd)
    : shown_(output == "-" ? "standard output" : shown_name(output)),
      failure_("cannot write the chart to " + shown_ + ": ") {
    try {
        if (output == "-") {
            use_descriptor(STDOUT_FILENO, input_fd);
        } else {
            walk(output, input_fd);
        }
    } catch (...) {
        close_files();
        throw;
    }
}

chart_target::~chart_target() { close_files(); }

void chart_target::close_files() {
    for (int* fd : {&fd_, &entry_fd_, &directory_fd_}) {
        if (*fd >= 0 && (fd != &fd_ || owns_fd_)) {
            close(*fd);
        }
        *fd = -1;
    }
}

void chart_target::use_descriptor(int fd, int input_fd) {
    where_ = kind::descriptor;
    fd_ = fd;
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0) {
        throw chart_error(failure_ + std::strerror(EBADF));
    }
    struct stat status {};
    if (fstat(fd_, &status) == 0 && is_input(status, input_fd)) {
        throw chart_error(failure_ + "it is the input");
    }
    // The summary follows the chart on standard output, or on standard error when the chart
    // goes to standard output: on the chart's own file it would be written into the chart.
    const bool summary_on_error = fd_ == STDOUT_FILENO;
    struct stat summary {};
    if (S_ISREG(status.st_mode) && fstat(summary_on_error ? STDERR_FILENO : STDOUT_FILENO, &summary) == 0 &&
        same_file(status, summary)) {
        throw chart_error(failure_ + "it is the file the summary goes to, on " +
                          (summary_on_error ? "standard error" : "standard output"));
    }
    // A chart is no text to read: written to a terminal it would only garble it.
    if (isatty(fd_) != 0) {
        throw chart_error(failure_ + "it is a terminal; redirect it to a file or a pipe");
    }
}

// Walks `output` one entry at a time from the directory it starts in, as the kernel would,
// each step opened from the last one's descriptor: a directory is stepped into, a link's text
// takes its place, and the last entry is what the chart goes to. A name that ends in "/" must
// be a directory, and is refused as one.
void chart_target::walk(const std::string& output, int input_fd) {
    std::deque<std::string> parts;
    push_parts(parts, output);
    bool directory_only = output.ends_with('/');
    bool followed = false;  // whether the last entry is reached through a link of its own
    int links_followed = 0;
    step_to(output.starts_with('/') ? "/" : ".", AT_FDCWD, output.starts_with('/') ? "/" : ".");
    while (!parts.empty()) {
        const std::string name = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        // A name of digits in the tool's own descriptor directory is that descriptor, spelt as
        // the kernel spells it: "01" names none.
        if (last && !directory_only && is_descriptor_number(name) && is_own_descriptor_directory(directory_fd_)) {
            close_files();
            return use_descriptor(std::stoi(name), input_fd);
        }
        if (name == "." || name == "..") {
            if (last) {
                throw chart_error(failure_ + directory_refusal(followed));
            }
            if (name == "..") {
                step_to("..", directory_fd_, joined(directory_, name));
            }
            continue;
        }
        // A directory on the way is asked for as one, which mounts it where it is mounted on
        // demand (autofs); a link or a file there is then opened as itself.
        if (!last || directory_only) {
            entry_fd_ = openat(directory_fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        }
        if (entry_fd_ < 0) {
            entry_fd_ = openat(directory_fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (entry_fd_ < 0) {
            const int error = errno;
            if (error == ENOENT && followed) {
                throw chart_error(failure_ + "it is a link that points nowhere");
            }
            // No file is made among a process's descriptors: a name there that is none is missing.
            if (error == ENOENT && last && !directory_only && !is_own_descriptor_directory(directory_fd_)) {
                name_ = name;  // a new file
                return open_directory();
            }
            throw chart_error(last ? failure_ + std::strerror(error)
                                   : "cannot write a chart in " + shown_name(joined(directory_, name)) + ": " +
                                         std::strerror(error));
        }
        const struct stat entry = status_of(entry_fd_);
        if (S_ISLNK(entry.st_mode)) {
            follow_link(name, entry, last && links_followed == 0, links_followed);
            const std::string text = link_text(entry_fd_, failure_);
            close(std::exchange(entry_fd_, -1));
            if (text.empty()) {
                throw chart_error(failure_ + "it is a link that points nowhere");
            }
            followed = followed || last;
            directory_only = directory_only || (last && text.ends_with('/'));
            push_parts(parts, text);
            if (text.starts_with('/')) {
                step_to("/", directory_fd_, "/");
            }
            continue;
        }
        if (!last || directory_only) {
            if (!S_ISDIR(entry.st_mode)) {
                throw chart_error(failure_ + std::strerror(ENOTDIR));
            }
            if (last) {
                throw chart_error(failure_ + directory_refusal(followed));
            }
            const int next = std::exchange(entry_fd_, -1);
            step_to("", next, joined(directory_, name));
            continue;
        }
        name_ = name;
        use_entry(entry, followed, input_fd);
        return open_directory();
    }
    throw chart_error(failure_ + "it is a directory");
}

// Holds open, as the walk's directory, `name` in `from` (from itself when `name` is empty),
// shown as `shown`, and lets go the directory held before.
void chart_target::step_to(const char* name, int from, std::string shown) {
    const int next = *name == '\0' ? from : openat(from, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) {
        throw chart_error("cannot write a chart in " + shown_name(shown) + ": " + std::strerror(errno));
    }
    if (directory_fd_ >= 0) {
        close(directory_fd_);
    }
    directory_fd_ = next;
    directory_ = std::move(shown);
}

// Checks the link `link`, `name` in the walk's directory, before its text is walked: only a
// link the tool may follow there (may_follow), no magic link of procfs, and no more links
// than the kernel would follow.
void chart_target::follow_link(const std::string& name, const struct stat& link, bool is_the_output,
                               int& links_followed) const {
    const struct stat directory = status_of(directory_fd_);
    if (!may_follow(directory, link)) {
        throw chart_error(
            failure_ + (is_the_output ? "it" : shown_name(joined(directory_, name))) + " is a link of " +
            user_name(link.st_uid) + " in a sticky directory of " + user_name(directory.st_uid) +
            " that anyone may write to; only your own links and the directory owner's are followed there");
    }
    if (holds_magic_links(directory_fd_)) {
        const bool own = is_own_descriptor_directory(directory_fd_);
        struct stat behind {};
        const bool is_directory = fstatat(directory_fd_, name.c_str(), &behind, 0) == 0 && S_ISDIR(behind.st_mode);
        if (own && !is_directory) {
            throw chart_error(failure_ + std::strerror(ENOTDIR));
        }
        throw chart_error(failure_ + (is_the_output ? "it" : shown_name(joined(directory_, name))) +
                          " is a procfs link to what a process has open, which is not followed");
    }
    if (++links_followed > max_links_followed) {
        throw chart_error(failure_ + std::strerror(ELOOP));
    }
}

// Takes the regular file `file`, the last entry walked, as the target, unless the chart must
// not replace it: anything but a regular file, the input, the file a standard stream writes
// to, or another's file in a sticky directory. A file that is the root of a mount of its own
// cannot be replaced by a rename: it is opened for writing now and the chart written into it.
void chart_target::use_entry(const struct stat& file, bool followed, int input_fd) {
    if (S_ISDIR(file.st_mode)) {
        throw chart_error(failure_ + directory_refusal(followed));
    }
    if (!S_ISREG(file.st_mode)) {
        throw chart_error(failure_ + (followed ? "it is a link to something that is not a regular file"
                                               : "it is not a regular file"));
    }
    if (is_input(file, input_fd)) {
        throw chart_error(failure_ + "it is the input");
    }
    // Replaced, the file a standard stream appends to would take the chart while the stream
    // wrote on to the old file, unlinked.
    if (const char* stream = standard_stream_writing_to(file)) {
        throw chart_error(failure_ + "-o names the file " + stream + " writes to");
    }
    const struct stat directory = status_of(directory_fd_);
    refuse_unless_replaceable(directory, file);
    existing_ = file;
    struct statx found {};
    const bool mount_root =
        statx(entry_fd_, "", AT_EMPTY_PATH, 0, &found) == 0 && (found.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
            ? (found.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
            : directory.st_dev != file.st_dev;
    if (mount_root) {
        // Opened by its name in the walk's directory, and taken only when it is still the file walked to.
        fd_ = openat(directory_fd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        owns_fd_ = fd_ >= 0;
        if (fd_ < 0 || !same_file(status_of(fd_), file)) {
            throw chart_error(failure_ + std::strerror(fd_ < 0 ? errno : ESTALE));
        }
        where_ = kind::in_place;
    }
}

void chart_target::refuse_unless_replaceable(const struct stat& directory, const struct stat& file) const {
    if (!may_replace(directory, file)) {
        throw chart_error(failure_ + "it is a file of " + user_name(file.st_uid) + " in a sticky directory of " +
                          user_name(directory.st_uid) +
                          "; only its owner, the directory's owner or root may replace it");
    }
}

void chart_target::refuse_what_has_the_name_now() const {
    struct stat file {};
    if (fstatat(directory_fd_, name_.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0) {
        refuse_unless_replaceable(status_of(directory_fd_), file);
    }
}

// Opens the walk's directory for reading, as syncing it needs, from the walk's own descriptor:
// a directory its user may only write to and search (a drop box) stays open for the names in
// it alone.
void chart_target::open_directory() {
    if (entry_fd_ >= 0) {
        close(entry_fd_);
        entry_fd_ = -1;
    }
    const int readable = openat(directory_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    directory_readable_ = readable >= 0;
    if (readable >= 0) {
        close(directory_fd_);
        directory_fd_ = readable;
    }
}

}  // namespace plot_capital
