#include "plot_capital/chart_file/chart_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "plot_capital/chart_file/disk_space.h"
#include "plot_capital/chart_file/whole_chart.h"
#include "plot_capital/system/blocked_signals.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/system/scratch_file.h"
#include "plot_capital/system/write_all.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/posix/read_loop.h"

namespace plot_capital {

namespace {

// The suffix of the chart's temporary names: its format's extension.
std::string chart_suffix(chart_format format) { return std::string(".").append(name_of(format)); }

// Gives the unnamed file open on `fd` the name `name` in `directory_fd`. Linking by
// descriptor needs a privilege on older kernels that /proc's link to the descriptor does not.
int link_unnamed(int fd, int directory_fd, const std::string& name) {
    if (linkat(fd, "", directory_fd, name.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    if (errno == EEXIST) {
        return -1;
    }
    const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, by_proc.c_str(), directory_fd, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Copies the whole file open on `from` to `to`, from where `to` stands. Returns 0, or the
// errno of the failure.
int copy_chart(int from, int to) {
    std::array<char, 65536> chunk{};
    for (off_t offset = 0;;) {
        const martingale::read_result got = martingale::read_some(from, chunk, offset);
        if (got.error != 0 || got.count == 0) {
            return got.error;
        }
        if (const int error = write_all(to, {chunk.data(), got.count}); error != 0) {
            return error;
        }
        offset += static_cast<off_t>(got.count);
    }
}

// A late write error can show at close; the file's own descriptor is still needed, so a
// second one is closed and checked. Returns 0, or the errno of the failure.
int close_checked_copy(int fd) {
    const int second = dup(fd);
    return second < 0 || close(second) != 0 ? errno : 0;
}

}  // namespace

chart_file::chart_file(const std::string& output, chart_format format, int input_fd)
    : target_(output, input_fd), format_(format) {
    const mode_t mask = umask(0);
    umask(mask);
    new_file_mode_ = 0666 & ~mask;
    make_file();
}

chart_file::~chart_file() { discard(); }

void chart_file::discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlinkat(target_.directory_fd(), temporary_.c_str(), 0);
        keep_on_ending_signals();
        temporary_.clear();
    }
}

// The chart's file is made where the chart will be written, with the room its format takes at
// most reserved: a target's file system without that room fails now, before the input is read,
// and gnuplot writes the chart into the room reserved. A descriptor's or in-place chart is made
// in the scratch folder, which is needed open only until the file is made.
void chart_file::make_file() {
    const bool in_scratch = target_.where() != chart_target::kind::file;
    const std::string directory = in_scratch ? shown_scratch_directory() : shown_name(target_.directory());
    const int directory_fd =
        in_scratch ? open(scratch_directory(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : target_.directory_fd();
    int error = directory_fd < 0 ? errno : 0;
    if (error == 0) {
        // Private until finish() gives it the mode it will have. Only a file's chart keeps a
        // name where no unnamed file can be made: it is renamed onto the file.
        fd_ = private_file(directory_fd, chart_suffix(format_), in_scratch ? nullptr : &temporary_);
        error = fd_ < 0 ? errno : reserve_room(fd_, row_of(format_).largest_chart);
    }
    if (in_scratch && directory_fd >= 0) {
        close(directory_fd);
    }
    if (error != 0) {
        discard();
        const bool full = error == ENOSPC || error == EDQUOT;
        throw chart_error("cannot write a chart in " + directory + ": " + std::strerror(error) +
                          (full ? "; is the disk full?" : ""));
    }
}

void chart_file::finish() {
    // What the chart did not need of its room is given back, before the room left is judged.
    release_room(fd_, row_of(format_).largest_chart);
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_size == 0) {
        throw chart_error("gnuplot wrote no chart");
    }
    if (!is_whole_chart(fd_, format_)) {
        throw chart_error("gnuplot wrote no whole " + std::string(shown_name_of(format_)) + " (" +
                          std::to_string(status.st_size) + " bytes" +
                          (may_be_full(fd_) ? "; is the disk full?)" : ")"));
    }
    switch (target_.where()) {
        case chart_target::kind::descriptor:
            if (const int error = copy_chart(fd_, target_.fd()); error != 0) {
                fail(error);
            }
            return;
        case chart_target::kind::in_place:
            return;
        case chart_target::kind::file:
            keep_what_the_file_was();
            if (fsync(fd_) != 0) {
                fail(errno);
            }
            if (const int error = close_checked_copy(fd_); error != 0) {
                fail(error);
            }
            return;
    }
}

void chart_file::commit() {
    switch (target_.where()) {
        case chart_target::kind::descriptor:
            return;
        case chart_target::kind::in_place:
            commit_in_place();
            return;
        case chart_target::kind::file:
            commit_file();
            return;
    }
}

// A replaced file keeps its mode (its permission bits: a chart is no program to run as its
// owner) and, where the tool may set them, its owner and group; a new one has the mode of any
// new file. The file is taken as it is now, so that a mode narrowed while the input was read
// is kept, not the one it had at the start; another file put in its place meanwhile lends the
// chart nothing.
void chart_file::keep_what_the_file_was() const {
    mode_t mode = new_file_mode_;
    if (std::optional<struct stat> existing = target_.existing()) {
        struct stat now {};
        if (fstatat(target_.directory_fd(), target_.name().c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == existing->st_dev && now.st_ino == existing->st_ino) {
            existing = now;
        }
        if (fchown(fd_, existing->st_uid, existing->st_gid) != 0) {
            (void)!fchown(fd_, static_cast<uid_t>(-1), existing->st_gid);
        }
        mode = existing->st_mode & 0777;
    }
    if (fchmod(fd_, mode) != 0) {
        fail(errno);
    }
}

void chart_file::commit_file() {
    const int directory_fd = target_.directory_fd();
    const std::string& name = target_.name();
    if (!temporary_.empty()) {
        if (renameat(directory_fd, temporary_.c_str(), directory_fd, name.c_str()) != 0) {
            fail_to_take_the_name(errno);
        }
        keep_on_ending_signals();
        temporary_.clear();
    } else if (link_unnamed(fd_, directory_fd, name) != 0) {
        if (errno != EEXIST) {
            fail(errno);
        }
        // A link cannot replace a file: a link under a random name, renamed onto the file.
        // No signal that can be blocked comes between the two.
        const blocked_signals blocked{blocked_signals::every_signal()};
        std::string linked;
        if (with_random_name(chart_suffix(format_), [&](const std::string& random) {
                linked = random;
                return link_unnamed(fd_, directory_fd, linked);
            }) != 0) {
            fail(errno);
        }
        if (renameat(directory_fd, linked.c_str(), directory_fd, name.c_str()) != 0) {
            const int error = errno;
            unlinkat(directory_fd, linked.c_str(), 0);
            fail_to_take_the_name(error);
        }
    }
    // The new name is on disk only once its directory is; a directory that cannot be read
    // cannot be synced, and the system writes it in its own time.
    if (target_.directory_readable() && fsync(directory_fd) != 0) {
        throw chart_error("the chart is " + target_.shown() +
                          " but its directory is not on disk: " + std::strerror(errno));
    }
}

// No rename can replace a bind-mounted file: the chart is written into it.
void chart_file::commit_in_place() {
    const int target = target_.fd();
    if (ftruncate(target, 0) != 0) {
        fail(errno);
    }
    if (const int error = copy_chart(fd_, target); error != 0) {
        fail(error);
    }
    if (fsync(target) != 0) {
        fail(errno);
    }
    if (const int error = close_checked_copy(target); error != 0) {
        fail(error);
    }
}

// In a sticky directory the kernel refuses to replace another user's file: one that took the
// chart's name while the input was read is named in the message, as one there at the start is.
void chart_file::fail_to_take_the_name(int error) const {
    if (error == EPERM) {
        target_.refuse_what_has_the_name_now();
    }
    fail(error);
}

void chart_file::fail(int error) const {
    throw chart_error("cannot write the chart to " + target_.shown() + ": " + std::strerror(error));
}

}  // namespace plot_capital
