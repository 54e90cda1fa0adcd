#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace plot_capital {

// Where the chart goes, found and checked before the input is read, so that a target the
// chart can never reach fails at once rather than after an hour of input. The output is walked
// as the kernel walks a path, one entry at a time, each opened from the directory before it,
// and what the walk reaches decides what the output is, however it is spelt:
//
// - a descriptor: "-" (standard output), or a name that the walk finds in the tool's own
//   descriptor directory of procfs (/dev/stdout, /dev/fd/N, /proc/self/fd/N, a link to one),
//   never a file to replace. A terminal is refused;
// - a file: a name in the directory the walk ends in, held open, so that all later work is
//   relative to it. A symbolic link stands for what its text leads to, walked on from the
//   link's directory: a link to a file is kept and the file replaced in its own directory.
//   Every link met on the way is held to the rule of sticky directories (another user's link
//   in a sticky directory that anyone may write to is refused); one that points nowhere, a
//   procfs magic link other than a descriptor, and a last entry that is not a regular file
//   are refused;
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
    // Throws chart_error when what has the file's name now, in a sticky directory, is another
    // user's that the tool's user may not replace, as what took the name while the input was
    // read may be.
    void refuse_what_has_the_name_now() const;

private:
    // As many links as are followed on the way to a file, as the kernel follows.
    static constexpr int max_links_followed = 40;

    void use_descriptor(int fd, int input_fd);
    // The steps of the walk, each throwing chart_error for a target it refuses.
    void walk(const std::string& output, int input_fd);
    void step_to(const char* name, int from, std::string shown);
    void follow_link(const std::string& name, const struct stat& link, bool is_the_output, int& links_followed) const;
    void use_entry(const struct stat& file, bool followed, int input_fd);
    void refuse_unless_replaceable(const struct stat& directory, const struct stat& file) const;
    void open_directory();
    void close_files();

    kind where_ = kind::file;
    std::string shown_;
    std::string failure_;  // the start of every message of a refused target
    std::string directory_;
    int directory_fd_ = -1;
    bool directory_readable_ = true;
    std::string name_;
    int fd_ = -1;
    int entry_fd_ = -1;  // the last entry walked, open as a path
    bool owns_fd_ = false;
    std::optional<struct stat> existing_;
};

}  // namespace plot_capital
