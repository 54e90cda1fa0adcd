#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace plot_capital {

// Where the chart goes, found and checked before the input is read, so that a target the
// chart can never reach fails at once rather than after an hour of input.
//
// - a descriptor: "-" (standard output), /dev/stdout, /dev/stderr, /dev/fd/N and
//   /proc/self/fd/N name a descriptor of the tool, never a file to replace;
// - a file: a name in a directory, held open, so that all later work is relative to it. A
//   symbolic link to a regular file stands for the file it points to, in that file's own
//   directory: the link is kept. A link that points nowhere or at anything else is refused,
//   as is anything there that is not a regular file;
// - a file in place: a regular file that is the root of a mount of its own (a bind-mounted
//   single file), which no rename can replace: it is opened for writing now and the chart
//   written into it.
//
// The input itself (the same file, by device and inode) is refused as a target, and so is a
// file in a sticky directory that the tool's user may not replace, and a name too long for
// its directory.
class chart_target {
public:
    enum class kind { descriptor, file, in_place };

    // Throws chart_error when the chart cannot go to `output`.
    chart_target(const std::string& output, int input_fd);
    ~chart_target();
    chart_target(const chart_target&) = delete;
    chart_target& operator=(const chart_target&) = delete;

    kind where() const { return where_; }
    // The target in messages: "standard output" or the output as given.
    const std::string& shown() const { return shown_; }
    // A file's directory, as a path for messages and held open, and the file's name in it.
    const std::string& directory() const { return directory_; }
    int directory_fd() const { return directory_fd_; }
    const std::string& name() const { return name_; }
    // A descriptor, or the file in place opened for writing.
    int fd() const { return fd_; }
    // What a file or file in place was before the chart, when it existed.
    const std::optional<struct stat>& existing() const { return existing_; }

private:
    void find_file(const std::string& path, int input_fd);
    void close_files();

    kind where_ = kind::file;
    std::string output_;
    std::string shown_;
    std::string directory_;
    int directory_fd_ = -1;
    std::string name_;
    int fd_ = -1;
    bool owns_fd_ = false;
    std::optional<struct stat> existing_;
};

// Whether `output` names a descriptor of the tool rather than a file (see chart_target).
bool names_a_descriptor(const std::string& output);

}  // namespace plot_capital
