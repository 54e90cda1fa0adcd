#include "plot_capital/system/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plot_capital/system/blocked_signals.h"
#include "plot_capital/system/ending_signals.h"
#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

[[noreturn]] void fail(const char* directory, int error) {
    throw chart_error(std::string("cannot make a scratch file for gnuplot in ") + directory + ": " +
                      std::strerror(error));
}

int unnamed_file(const char* directory) {
    const int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    // No unnamed files here: a name nobody can guess, removed as soon as it is made, with no
    // ending signal in between.
    std::string path = std::string(directory) + "/plot-capital-XXXXXX";
    const blocked_signals blocked{ending_signal_set()};
    const int named = mkostemp(path.data(), O_CLOEXEC);
    if (named >= 0) {
        unlink(path.c_str());
    }
    return named;
}

}  // namespace

const char* scratch_directory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

int scratch_file(std::size_t reserve) {
    const char* directory = scratch_directory();
    const int fd = unnamed_file(directory);
    if (fd < 0) {
        fail(directory, errno);
    }
    // Only a folder without the room is refused: one that cannot reserve, or a file size
    // limit below the reserve (which some file systems apply to it), says nothing of the room.
    if (reserve > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(reserve)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS && errno != EFBIG) {
        const int error = errno;
        close(fd);
        fail(directory, error);
    }
    return fd;
}

}  // namespace plot_capital
