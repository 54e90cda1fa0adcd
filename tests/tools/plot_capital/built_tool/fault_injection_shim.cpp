// A library to preload (LD_PRELOAD) into a program under test, which makes chosen system calls
// fail as some kernels and file systems make them fail, on paths a test machine never takes by
// itself. PLOT_CAPITAL_FAULTS lists the faults, separated by commas:
//
//   tmpfile          open() and openat() with O_TMPFILE fail with EOPNOTSUPP, as on a file
//                    system that makes no unnamed files
//   tmpfile_eisdir   the same with EISDIR, as on a kernel that knows no O_TMPFILE
//   tmpfile_einval   the same with EINVAL, as on a file system that refuses the flag
//   fixed_random     getrandom() gives zeros: every random name is the same, and known
//   link_empty_path  linkat() with AT_EMPTY_PATH fails with ENOENT, as before Linux 6.10 for a
//                    user without CAP_DAC_READ_SEARCH
//   fsync            fsync() of a regular file fails with EIO
//   fsync_directory  fsync() of a directory fails with EIO
//   close            close() of a regular file closes it and then fails with EIO, as a late
//                    write error does
//   rename           rename(), renameat() and renameat2() fail with EIO
//   pread            pread() of more than 64 bytes of a regular file fails with EIO, as a
//                    file on a failing disk whose first and last bytes are still read whole:
//                    the small reads that check a chart's two ends go through, a copy does not
//
// At load the library takes LD_PRELOAD and PLOT_CAPITAL_FAULTS out of the environment, so
// that the programs the one under test starts (gnuplot) run without faults.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

struct faults {
    int tmpfile = 0;  // the errno of an O_TMPFILE open, or 0
    bool fixed_random = false;
    bool link_empty_path = false;
    bool fsync = false;
    bool fsync_directory = false;
    bool close = false;
    bool rename = false;
    bool pread = false;
};

faults chosen;

bool listed(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ',';
        const bool ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

__attribute__((constructor)) void read_faults() {
    if (const char* list = std::getenv("PLOT_CAPITAL_FAULTS")) {
        chosen.tmpfile = listed(list, "tmpfile")          ? EOPNOTSUPP
                         : listed(list, "tmpfile_eisdir") ? EISDIR
                         : listed(list, "tmpfile_einval") ? EINVAL
                                                          : 0;
        chosen.fixed_random = listed(list, "fixed_random");
        chosen.link_empty_path = listed(list, "link_empty_path");
        chosen.fsync = listed(list, "fsync");
        chosen.fsync_directory = listed(list, "fsync_directory");
        chosen.close = listed(list, "close");
        chosen.rename = listed(list, "rename");
        chosen.pread = listed(list, "pread");
    }
    unsetenv("PLOT_CAPITAL_FAULTS");
    unsetenv("LD_PRELOAD");
}

template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

int failed(int error) {
    errno = error;
    return -1;
}

bool is_tmpfile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

mode_t mode_argument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || is_tmpfile(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

bool is_kind(int fd, mode_t kind) {
    struct stat status {};
    return fstat(fd, &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

}  // namespace

extern "C" {

int openat(int directory_fd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    if (chosen.tmpfile != 0 && is_tmpfile(flags)) {
        return failed(chosen.tmpfile);
    }
    return next<int(int, const char*, int, ...)>("openat")(directory_fd, path, flags, mode);
}

// open() is openat() in the working directory.
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}

// The same functions under the names of large-file builds.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int directory_fd, const char* path, int flags, ...) __attribute__((alias("openat")));

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
    if (chosen.link_empty_path && (flags & AT_EMPTY_PATH) != 0) {
        return failed(ENOENT);
    }
    return next<int(int, const char*, int, const char*, int)>("linkat")(from_directory, from, to_directory, to, flags);
}

int fsync(int fd) {
    if ((chosen.fsync && is_kind(fd, S_IFREG)) || (chosen.fsync_directory && is_kind(fd, S_IFDIR))) {
        return failed(EIO);
    }
    return next<int(int)>("fsync")(fd);
}

int close(int fd) {
    const bool fails = chosen.close && is_kind(fd, S_IFREG);
    const int result = next<int(int)>("close")(fd);
    return fails && result == 0 ? failed(EIO) : result;
}

int rename(const char* from, const char* to) {
    return chosen.rename ? failed(EIO) : next<int(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
    if (chosen.rename) {
        return failed(EIO);
    }
    return next<int(int, const char*, int, const char*)>("renameat")(from_directory, from, to_directory, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to, unsigned flags) {
    if (chosen.rename) {
        return failed(EIO);
    }
    return next<int(int, const char*, int, const char*, unsigned)>("renameat2")(from_directory, from, to_directory, to,
                                                                                flags);
}

ssize_t getrandom(void* buffer, size_t size, unsigned flags) {
    if (chosen.fixed_random) {
        std::memset(buffer, 0, size);
        return static_cast<ssize_t>(size);
    }
    return next<ssize_t(void*, size_t, unsigned)>("getrandom")(buffer, size, flags);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (chosen.pread && size > 64 && is_kind(fd, S_IFREG)) {
        return failed(EIO);
    }
    return next<ssize_t(int, void*, size_t, off_t)>("pread")(fd, buffer, size, offset);
}
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) __attribute__((alias("pread")));

}  // extern "C"
