#include "plot_capital/system/scratch_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "plot_capital/system/blocked_signals.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

[[noreturn]] void fail(int error) {
    throw chart_error("cannot make a scratch file for gnuplot in " + shown_scratch_directory() + ": " +
                      std::strerror(error));
}

}  // namespace

const char* scratch_directory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string shown_scratch_directory() {
    const std::string directory = shown_name(scratch_directory());
    return std::getenv("TMPDIR") != nullptr && *std::getenv("TMPDIR") != '\0'
               ? directory + ", the scratch folder TMPDIR names"
               : directory;
}

std::string random_name(std::string_view suffix) {
    constexpr std::string_view symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 12> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        throw chart_error(std::string("cannot make a random name: ") + std::strerror(errno));
    }
    std::string name = ".plot-capital-";
    for (const unsigned char byte : bytes) {
        name += symbols[byte % symbols.size()];
    }
    return name.append(suffix);
}

int private_file(int directory_fd, std::string_view suffix, std::string* kept_name) {
    const int fd = openat(directory_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    // No unnamed files here: no ending signal comes between making the named one and
    // removing it or arranging its removal.
    const blocked_signals blocked{ending_signal_set()};
    return with_random_name(suffix, [&](const std::string& name) {
        const int named = openat(directory_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (named >= 0) {
            if (kept_name != nullptr) {
                *kept_name = name;
                remove_on_ending_signals(directory_fd, name);
            } else {
                unlinkat(directory_fd, name.c_str(), 0);
            }
        }
        return named;
    });
}

int reserve_room(int fd, std::size_t bytes) {
    if (bytes == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0 || errno == EOPNOTSUPP ||
        errno == ENOSYS || errno == EFBIG) {
        return 0;
    }
    return errno;
}

void release_room(int fd, std::size_t reserved) {
    struct stat status {};
    const auto end = static_cast<off_t>(reserved);
    if (fstat(fd, &status) == 0 && status.st_size < end) {
        // Only up to the reserve's end: some file systems (ext4) refuse a hole past the largest
        // file they can hold. Where nothing was reserved or the file system cannot, there is
        // nothing to give back.
        (void)fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, status.st_size, end - status.st_size);
        // ext4 punches no hole past a file's end, but lets the room reserved there go when the
        // file is cut to the size it has.
        (void)ftruncate(fd, status.st_size);
    }
}

int scratch_file(std::size_t reserve) {
    const char* directory = scratch_directory();
    const int directory_fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd < 0) {
        fail(errno);
    }
    const int fd = private_file(directory_fd, "");
    const int error = errno;
    close(directory_fd);
    if (fd < 0) {
        fail(error);
    }
    if (const int error = reserve_room(fd, reserve); error != 0) {
        close(fd);
        fail(error);
    }
    return fd;
}

}  // namespace plot_capital
