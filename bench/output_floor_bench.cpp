// The whole program against the floor of its output: a writer that does nothing but
// write the program's own bytes in 512-byte write() calls. Each runs into a pipe that
// this process reads, and into a file, and is timed from its start until its first N
// lines have come. Counters: the lines/s of both, program/writer, and the program's
// peak resident memory when its first N lines have come. Time is the program's time to
// its first N lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "reporting/output_sink.h"
#include "tests/child_process.h"
#include "tests/pipe_ends.h"
#include "tests/read_with_deadline.h"

namespace martingale {
namespace {

using std::chrono::steady_clock;

constexpr std::size_t buffer_size = output_buffer_size;
constexpr auto patience = std::chrono::seconds(60);  // for one run, start to N lines

// The program's first lines, as the whole buffers that hold them.
struct first_lines {
    std::string buffers;
    std::size_t line_bytes = 0;  // up to the newline of the last line
};

// The program's first `lines` lines, read from it once and kept.
const first_lines& program_output(std::size_t lines) {
    static std::map<std::size_t, first_lines> made;
    first_lines& output = made[lines];
    if (output.line_bytes > 0) {
        return output;
    }
    pipe_ends channel;
    child_process program{MARTINGALE_PROGRAM, {}, {}, channel.write, STDERR_FILENO};
    channel.close_write();
    const deadline until = from_now(patience);
    std::size_t seen = 0;
    while (seen < lines) {
        const std::optional<std::string> chunk = read_once(channel.read, until);
        if (!chunk || chunk->empty()) {
            return output;  // left empty: the runs report the error
        }
        for (std::size_t at = 0; at < chunk->size() && seen < lines; ++at) {
            seen += (*chunk)[at] == '\n';
            output.line_bytes = output.buffers.size() + at + 1;
        }
        output.buffers += *chunk;
    }
    output.buffers.resize((output.line_bytes + buffer_size - 1) / buffer_size * buffer_size);
    program.stop(SIGKILL);
    return output;
}

// A child that writes `bytes` to `fd` in calls of one buffer each, then ends. It closes
// `other_fd` first (the reading end of a pipe), so that it stops when the reader goes.
pid_t start_buffer_writer(const std::string& bytes, int fd, int other_fd) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (other_fd >= 0) {
            close(other_fd);
        }
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t written = write(fd, bytes.data() + at, std::min(buffer_size, bytes.size() - at));
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                _exit(1);
            }
            at += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    return pid;
}

// Stops the writer if it still runs and reaps it, waiting at most `patience`.
bool reap_writer(pid_t pid) {
    kill(pid, SIGKILL);
    const deadline until = from_now(patience);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads and drops what comes on `fd` until `size` bytes have come. False when the
// writer went or `until` passed first.
bool read_bytes(int fd, std::size_t size, deadline until) {
    static char chunk[1 << 16];
    std::size_t seen = 0;
    while (seen < size) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - steady_clock::now()).count();
        pollfd request{fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&request, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        seen += static_cast<std::size_t>(n);
    }
    return true;
}

// Waits until the file open on `fd` holds `size` bytes. False when `until` passes first.
bool wait_for_size(int fd, std::size_t size, deadline until) {
    struct stat info {};
    while (fstat(fd, &info) == 0) {
        if (static_cast<std::size_t>(info.st_size) >= size) {
            return true;
        }
        if (steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

// The output file: in TMPDIR when it is set, else in the build directory.
std::string output_file_path() {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory != nullptr && *directory != '\0' ? directory : MARTINGALE_BENCH_DIRECTORY) +
           "/martingale-floor-" + std::to_string(getpid());
}

// One destination, made afresh for each run: a pipe read by this process, or an empty file.
class destination {
public:
    virtual ~destination() = default;
    virtual int open_for_run() = 0;                               // the descriptor to write to
    virtual int reader_end() const { return -1; }                 // what a writer must close
    virtual bool wait_for(std::size_t size, deadline until) = 0;  // until `size` bytes have come
    virtual void end_run() = 0;
};

class pipe_destination : public destination {
public:
    int open_for_run() override {
        channel_.emplace();
        return channel_->write;
    }
    int reader_end() const override { return channel_->read; }
    bool wait_for(std::size_t size, deadline until) override {
        channel_->close_write();
        return read_bytes(channel_->read, size, until);
    }
    void end_run() override { channel_.reset(); }

private:
    std::optional<pipe_ends> channel_;
};

class file_destination : public destination {
public:
    ~file_destination() override {
        end_run();
        std::remove(path_.c_str());
    }
    int open_for_run() override {
        fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return fd_;
    }
    bool wait_for(std::size_t size, deadline until) override { return wait_for_size(fd_, size, until); }
    void end_run() override {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    std::string path_ = output_file_path();
    int fd_ = -1;
};

double seconds_since(steady_clock::time_point start) {
    return std::chrono::duration<double>(steady_clock::now() - start).count();
}

// The buffer writer's time to the first lines, or nothing when it failed.
std::optional<double> time_writer(destination& to, const first_lines& output) {
    const int fd = to.open_for_run();
    if (fd < 0) {
        return std::nullopt;
    }
    const auto start = steady_clock::now();
    const pid_t writer = start_buffer_writer(output.buffers, fd, to.reader_end());
    const bool came = writer > 0 && to.wait_for(output.line_bytes, from_now(patience));
    const double seconds = seconds_since(start);
    to.end_run();
    const bool reaped = writer > 0 && reap_writer(writer);
    return came && reaped ? std::optional{seconds} : std::nullopt;
}

// The peak resident memory of the running process `pid`, in kilobytes, or 0 when
// unknown. It is read from /proc and not from wait4(): a child started by posix_spawn
// shares its parent's memory until it calls exec, and the ru_maxrss of its rusage
// counts that memory too, here the bench's own copy of the program's output.
long peak_resident_kilobytes(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) {
        return 0;
    }
    long kilobytes = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr && std::sscanf(line, "VmHWM: %ld kB", &kilobytes) != 1) {
    }
    std::fclose(status);
    return kilobytes;
}

struct program_run {
    double seconds;
    long peak_rss_kilobytes;
};

// The program's time to the first lines, or nothing when they did not come.
std::optional<program_run> time_program(destination& to, const first_lines& output) {
    const int fd = to.open_for_run();
    if (fd < 0) {
        return std::nullopt;
    }
    const auto start = steady_clock::now();
    child_process program{MARTINGALE_PROGRAM, {}, {}, fd, STDERR_FILENO};
    const bool came = to.wait_for(output.line_bytes, from_now(patience));
    const double seconds = seconds_since(start);
    const long peak_rss = peak_resident_kilobytes(program.pid());
    program.stop(SIGKILL);
    to.end_run();
    return came ? std::optional{program_run{seconds, peak_rss}} : std::nullopt;
}

void against_the_writer(benchmark::State& state, destination& to) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const first_lines& output = program_output(lines);
    if (output.line_bytes == 0) {
        state.SkipWithError("the program's first lines did not come");
        return;
    }
    double writer_seconds = 0;
    double program_seconds = 0;
    long peak_rss = 0;
    for (auto _ : state) {
        const std::optional<double> writer = time_writer(to, output);
        const std::optional<program_run> program = time_program(to, output);
        if (!writer || !program) {
            state.SkipWithError(writer ? "the program's lines did not come" : "the buffer writer failed");
            return;
        }
        writer_seconds += *writer;
        program_seconds += program->seconds;
        peak_rss = std::max(peak_rss, program->peak_rss_kilobytes);
        state.SetIterationTime(program->seconds);
    }
    const auto all_lines = static_cast<double>(lines) * static_cast<double>(state.iterations());
    state.counters["program_lines/s"] = all_lines / program_seconds;
    state.counters["writer_lines/s"] = all_lines / writer_seconds;
    state.counters["program/writer"] = writer_seconds / program_seconds;
    state.counters["program_peak_rss_MB"] = static_cast<double>(peak_rss) / 1024;
}

void into_a_pipe(benchmark::State& state) {
    pipe_destination pipe;
    against_the_writer(state, pipe);
}

void into_a_file(benchmark::State& state) {
    file_destination file;
    against_the_writer(state, file);
}

BENCHMARK(into_a_pipe)->Arg(1000)->Arg(1'000'000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(into_a_file)->Arg(1000)->Arg(1'000'000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace martingale

BENCHMARK_MAIN();
