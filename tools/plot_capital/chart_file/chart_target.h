#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace plot_capital {

// Where the chart goes, found and checked before the input is read, so that a target the
// chart can never reach fails at once rather than after an hour of input.
//
// - a descriptor: "-" (standard output), /dev/stdout, /dev/stderr, /dev/fd/N,
//   /proc/self/fd/N and /proc/thread-self/fd/N, however spelt ("//dev/./stdout"), or a link
//   to one, name a descriptor of the tool, never a file to replace. A terminal is refused;
// - a file: a name in a directory, held open, so that all later work is relative to it. A
//   symbolic link to a regular file stands for the file it points to, in that file's own
//   directory: the link is kept. Links are followed one at a time; another user's link in a
//   sticky directory that anyone may write to, the file's own or one on the way to its
//   directory, is refused, as is a link that points nowhere
//   or at anything else, and anything there that is not a regular file;
// - a file in place: a regular file that is the root of a mount of its own (a bind-mounted
//   single file), which no rename can replace: it is opened for writing now and the chart
//   written into it.
//
// The input itself and the file that standard output or error writes to (the same file, by
// device and inode) are refused as a target, and so is a file in a sticky directory that the
// tool's user may not replace, and a name too long for its directory. Names are shown in
// messages as shown_name() shows them.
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
    // Whether the directory could be opened for reading, as syncing it needs: a directory
    // its user may only write to and search is opened for the names in it alone.
    bool directory_readable() const { return directory_readable_; }
    const std::string& name() const { return name_; }
    // A descriptor, or the file in place opened for writing.
    int fd() const { return fd_; }
    // What a file or file in place was before the chart, when it existed.
    const std::optional<struct stat>& existing() const { return existing_; }

private:
    // As many links as are followed on the way to a file, as the kernel follows.
    static constexpr int max_links_followed = 40;

    void use_descriptor(int fd, int input_fd);
    // Finds the file `path`, reached through `links_followed` links from the output.
    void find_file(const std::string& path, int input_fd, int links_followed);
    // The steps of find_file, each throwing chart_error after `failure` for a target it refuses.
    [[noreturn]] static void refuse_directory_path(const std::string& path, bool followed, const std::string& failure);
    void open_directory(const std::string& path, bool followed, const std::string& failure);
    std::optional<struct stat> look_up_name(bool followed, const std::string& failure) const;
    void follow_link(const struct stat& directory, const struct stat& link, int input_fd, int links_followed,
                     const std::string& failure);
    static void refuse_unless_regular(const struct stat& entry, bool followed, const std::string& failure);
    void use_regular_file(const struct stat& directory, const struct stat& file, int input_fd,
                          const std::string& failure);
    void close_files();

    kind where_ = kind::file;
    std::string output_;
    std::string shown_;
    std::string directory_;
    int directory_fd_ = -1;
    bool directory_readable_ = true;
    std::string name_;
    int fd_ = -1;
    bool owns_fd_ = false;
    std::optional<struct stat> existing_;
};

// Whether `output` names a descriptor of the tool rather than a file (see chart_target).
bool names_a_descriptor(const std::string& output);

}  // namespace plot_capital
