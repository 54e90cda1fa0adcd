// with_file_size_limit BYTES PROGRAM [ARGUMENT...]: runs PROGRAM under a file size limit
// (RLIMIT_FSIZE, as ulimit -f sets it) of BYTES, counted in bytes rather than in the blocks
// of a shell's ulimit, with SIGXFSZ left as PROGRAM's start gives it: at its default.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: with_file_size_limit BYTES PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const rlimit limit{std::strtoull(argv[1], nullptr, 10), RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::fprintf(stderr, "with_file_size_limit: cannot set the limit: %s\n", std::strerror(errno));
        return 127;
    }
    std::signal(SIGXFSZ, SIG_DFL);
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "with_file_size_limit: cannot run %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
