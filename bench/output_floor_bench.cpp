// The whole program against the floor of its output: a writer that does nothing but
// write as many bytes in 512-byte write() calls. Each runs into a pipe that this
// process reads, and into a file, and is timed at two marks in what has come:
//
// - from_start: from the start of the process until its first N lines have come, the
//   first period's simulation included;
// - steady: from the end of the first period's lines (line 107,480, after which the
//   program replays the period) until N lines more have come.
//
// Counters: the lines/s of both over what is timed, program/writer (the ratio of their
// rates, measured in the same run, one after the other), the time to the first buffer
// (from_start), and the program's peak resident memory. The time is the program's.
// The writer writes the program's first MiB over and over: the same number of bytes
// in writes of the same size, from memory that stays in the cache.
//
// --program=PATH times another build of the program against the same writer, and each
// --program-argument=ARG is passed to it in order: `--program=martingale-lines
// --program-argument=1` times the command that writes the same stream from line 1.
//
// Built for the Windows build, the same benchmark times martingale.exe under wine
// against crlf_buffer_writer.exe, which hands WriteFile the CR LF form of each of the
// program's first buffers over and over, one call a buffer; both write into a pipe or
// a file of this system, as `wine martingale.exe | ...` does. --wine=PATH and
// --writer=PATH name the wine and the writer to take.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "reporting/output_sink.h"
#include "reporting/vocabulary/simulation_constants.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace martingale {
namespace {

using std::chrono::steady_clock;

constexpr std::size_t buffer_size = output_buffer_size;
constexpr auto patience = std::chrono::seconds(60);  // for one run, start to its last mark
// The first period's lines: 107,480, the last of them the one in whose window the
// period ends.
constexpr std::size_t first_period_lines = series_per_period / report_interval + 1;
constexpr std::size_t kept_bytes = std::size_t{1} << 20;

std::string program_path = MARTINGALE_PROGRAM;
#if defined(MARTINGALE_WINE) && defined(MARTINGALE_CRLF_WRITER)
std::string wine_path = MARTINGALE_WINE;
std::string crlf_writer_path = MARTINGALE_CRLF_WRITER;
#else
std::string wine_path;
std::string crlf_writer_path;
#endif
std::vector<std::string> program_arguments;

// Starts `program` with `arguments`, its standard output on `fd`: a program of this
// system alone, with no environment; a Windows one under wine, with this process's
// environment, in which wine finds its prefix.
std::unique_ptr<child_process> start_child(const std::string& program, std::vector<std::string> arguments, int fd) {
    if (wine_path.empty()) {
        return std::make_unique<child_process>(program, arguments, std::vector<std::string>{}, fd, STDERR_FILENO);
    }
    arguments.insert(arguments.begin(), program);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    return std::make_unique<child_process>(wine_path, arguments, environment, fd, STDERR_FILENO);
}

// Where in the program's stream its lines end, and the first of its bytes.
struct stream_marks {
    std::size_t begin = 0;  // bytes up to the newline of the line before what is timed
    std::size_t end = 0;    // bytes up to the newline of the last line timed
    std::string first_bytes;
};

// The byte marks of lines `first` + 1 to `first` + `lines` of the program's stream,
// found from one run of it and kept.
const stream_marks& program_marks(std::size_t first, std::size_t lines) {
    static std::map<std::pair<std::size_t, std::size_t>, stream_marks> made;
    stream_marks& marks = made[{first, lines}];
    if (marks.end > 0) {
        return marks;
    }
    pipe_ends channel;
    const auto program = start_child(program_path, program_arguments, channel.write);
    channel.close_write();
    const deadline until = from_now(patience);
    std::size_t seen_lines = 0;
    std::size_t seen_bytes = 0;
    while (seen_lines < first + lines) {
        const std::optional<std::string> chunk = read_once(channel.read, until);
        if (!chunk || chunk->empty()) {
            marks.end = 0;
            return marks;  // left empty: the runs report the error
        }
        for (std::size_t at = 0; at < chunk->size() && seen_lines < first + lines; ++at) {
            if ((*chunk)[at] == '\n') {
                ++seen_lines;
                if (seen_lines == first) {
                    marks.begin = seen_bytes + at + 1;
                }
                marks.end = seen_bytes + at + 1;
            }
        }
        if (marks.first_bytes.size() < kept_bytes) {
            marks.first_bytes += chunk->substr(0, kept_bytes - marks.first_bytes.size());
        }
        seen_bytes += chunk->size();
    }
    program->stop(SIGKILL);
    return marks;
}

// A child that writes `total` bytes to `fd`, `bytes` over and over, in calls of one
// buffer each, then ends. It closes `other_fd` first (the reading end of a pipe), so
// that it stops when the reader goes.
pid_t start_buffer_writer(const std::string& bytes, std::size_t total, int fd, int other_fd) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (other_fd >= 0) {
            close(other_fd);
        }
        for (std::size_t at = 0; at < total;) {
            const std::size_t from = at % bytes.size();
            const ssize_t written = write(fd, bytes.data() + from, std::min(buffer_size, bytes.size() - from));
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

// When each of two byte counts was reached.
using mark_times = std::array<steady_clock::time_point, 2>;

// Reads and drops what comes on `fd` until `marks[1]` bytes have come, noting when
// each mark was reached. Nothing when the writer went or `until` passed first.
std::optional<mark_times> read_to_marks(int fd, std::array<std::size_t, 2> marks, deadline until) {
    static char chunk[1 << 16];
    mark_times reached{};
    std::size_t seen = 0;
    std::size_t next = 0;
    while (next < marks.size()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - steady_clock::now()).count();
        pollfd request{fd, POLLIN, 0};
        const int ready = left > 0 ? poll(&request, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        seen += static_cast<std::size_t>(n);
        for (; next < marks.size() && seen >= marks[next]; ++next) {
            reached[next] = steady_clock::now();
        }
    }
    return reached;
}

// Waits until the file open on `fd` holds `marks[1]` bytes, noting when each mark was
// seen reached. Nothing when `until` passes first.
std::optional<mark_times> wait_for_sizes(int fd, std::array<std::size_t, 2> marks, deadline until) {
    mark_times reached{};
    std::size_t next = 0;
    struct stat info {};
    while (fstat(fd, &info) == 0) {
        const auto now = steady_clock::now();
        for (; next < marks.size() && static_cast<std::size_t>(info.st_size) >= marks[next]; ++next) {
            reached[next] = now;
        }
        if (next == marks.size()) {
            return reached;
        }
        if (now >= until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return std::nullopt;
}

// A file of this run's, named `name`: in TMPDIR when it is set, else in the build directory.
std::string scratch_file_path(const std::string& name) {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory != nullptr && *directory != '\0' ? directory : MARTINGALE_BENCH_DIRECTORY) + "/" +
           name + "-" + std::to_string(getpid());
}

// The program's first bytes in a file, for the Windows writer to read: made once, and
// removed at the end of the run.
class first_bytes_file {
public:
    explicit first_bytes_file(const std::string& bytes) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        written_ = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        written_ = file != nullptr && std::fclose(file) == 0 && written_;
    }
    ~first_bytes_file() { std::remove(path_.c_str()); }
    first_bytes_file(const first_bytes_file&) = delete;
    first_bytes_file& operator=(const first_bytes_file&) = delete;

    // The file's name as a Windows program under wine opens it: on the drive that wine
    // maps to this system's root.
    std::string windows_path() const { return written_ ? "Z:" + path_ : std::string{}; }

private:
    std::string path_ = scratch_file_path("martingale-floor-buffers");
    bool written_ = false;
};

// One destination, made afresh for each run: a pipe read by this process, or an empty file.
class destination {
public:
    virtual ~destination() = default;
    virtual int open_for_run() = 0;                // the descriptor to write to
    virtual int reader_end() const { return -1; }  // what a writer must close
    // Until `marks[1]` bytes have come; when each mark was reached.
    virtual std::optional<mark_times> wait_for(std::array<std::size_t, 2> marks, deadline until) = 0;
    virtual void end_run() = 0;
};

class pipe_destination : public destination {
public:
    int open_for_run() override {
        channel_.emplace();
        return channel_->write;
    }
    int reader_end() const override { return channel_->read; }
    std::optional<mark_times> wait_for(std::array<std::size_t, 2> marks, deadline until) override {
        channel_->close_write();
        return read_to_marks(channel_->read, marks, until);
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
    std::optional<mark_times> wait_for(std::array<std::size_t, 2> marks, deadline until) override {
        return wait_for_sizes(fd_, marks, until);
    }
    void end_run() override {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    std::string path_ = scratch_file_path("martingale-floor");
    int fd_ = -1;
};

double seconds_between(steady_clock::time_point from, steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// What one run timed: from its start to each mark.
struct run_times {
    steady_clock::time_point start;
    mark_times reached;
    long peak_rss_kilobytes = 0;
};

// The buffer writer's run, or nothing when it failed.
std::optional<run_times> time_writer(destination& to, const stream_marks& marks, std::array<std::size_t, 2> at) {
    const int fd = to.open_for_run();
    if (fd < 0) {
        return std::nullopt;
    }
    const auto start = steady_clock::now();
    const std::size_t total = (at[1] + buffer_size - 1) / buffer_size * buffer_size;
    if (!crlf_writer_path.empty()) {
        static const first_bytes_file first_bytes{marks.first_bytes};
        const std::string bytes_path = first_bytes.windows_path();
        const auto writer =
            bytes_path.empty() ? nullptr : start_child(crlf_writer_path, {bytes_path, std::to_string(total)}, fd);
        const std::optional<mark_times> reached =
            writer ? to.wait_for(at, from_now(patience)) : std::optional<mark_times>{};
        to.end_run();
        if (writer) {
            writer->stop(SIGKILL);
        }
        return reached ? std::optional{run_times{start, *reached}} : std::nullopt;
    }
    const pid_t writer = start_buffer_writer(marks.first_bytes, total, fd, to.reader_end());
    const std::optional<mark_times> reached =
        writer > 0 ? to.wait_for(at, from_now(patience)) : std::optional<mark_times>{};
    to.end_run();
    const bool reaped = writer > 0 && reap_writer(writer);
    return reached && reaped ? std::optional{run_times{start, *reached}} : std::nullopt;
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

// The program's run, or nothing when its lines did not come.
std::optional<run_times> time_program(destination& to, std::array<std::size_t, 2> at) {
    const int fd = to.open_for_run();
    if (fd < 0) {
        return std::nullopt;
    }
    const auto start = steady_clock::now();
    const auto program = start_child(program_path, program_arguments, fd);
    const std::optional<mark_times> reached = to.wait_for(at, from_now(patience));
    const long peak_rss = peak_resident_kilobytes(program->pid());
    program->stop(SIGKILL);
    to.end_run();
    return reached ? std::optional{run_times{start, *reached, peak_rss}} : std::nullopt;
}

enum class stretch { from_start, steady };

void against_the_writer(benchmark::State& state, destination& to, stretch timed) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const std::size_t before = timed == stretch::steady ? first_period_lines : 0;
    const stream_marks& marks = program_marks(before, lines);
    if (marks.end == 0) {
        state.SkipWithError("the program's lines did not come");
        return;
    }
    // From the start: the first buffer, then the last line. Steady: the first period's
    // last line, then the last line.
    const std::array<std::size_t, 2> at{timed == stretch::steady ? marks.begin : buffer_size, marks.end};
    const auto timed_seconds = [&](const run_times& run) {
        return seconds_between(timed == stretch::steady ? run.reached[0] : run.start, run.reached[1]);
    };
    double writer_seconds = 0;
    double program_seconds = 0;
    double first_buffer_seconds = 0;
    long peak_rss = 0;
    for (auto _ : state) {
        const std::optional<run_times> writer = time_writer(to, marks, at);
        const std::optional<run_times> program = time_program(to, at);
        if (!writer || !program) {
            state.SkipWithError(writer ? "the program's lines did not come" : "the buffer writer failed");
            return;
        }
        writer_seconds += timed_seconds(*writer);
        program_seconds += timed_seconds(*program);
        first_buffer_seconds = std::max(first_buffer_seconds, seconds_between(program->start, program->reached[0]));
        peak_rss = std::max(peak_rss, program->peak_rss_kilobytes);
        state.SetIterationTime(timed_seconds(*program));
    }
    const auto all_lines = static_cast<double>(lines) * static_cast<double>(state.iterations());
    state.counters["program_lines/s"] = all_lines / program_seconds;
    state.counters["writer_lines/s"] = all_lines / writer_seconds;
    state.counters["program/writer"] = writer_seconds / program_seconds;
    if (timed == stretch::from_start) {
        state.counters["first_buffer_ms"] = first_buffer_seconds * 1000;
    }
    state.counters["program_peak_rss_MB"] = static_cast<double>(peak_rss) / 1024;
}

template <class destination_type, stretch timed>
void against_the_writer_into(benchmark::State& state) {
    destination_type to;
    against_the_writer(state, to, timed);
}

// From the start: the first lines, the first period's, and far past it.
void from_the_start(benchmark::internal::Benchmark* run) {
    run->Arg(1000)
        ->Arg(first_period_lines)
        ->Arg(1'000'000)
        ->Arg(10'000'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Past the first period: a smoke test's few lines, and enough to time.
void past_the_first_period(benchmark::internal::Benchmark* run) {
    run->Arg(1000)->Arg(10'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(against_the_writer_into<pipe_destination, stretch::from_start>)->Name("into_a_pipe")->Apply(from_the_start);
BENCHMARK(against_the_writer_into<file_destination, stretch::from_start>)->Name("into_a_file")->Apply(from_the_start);
BENCHMARK(against_the_writer_into<pipe_destination, stretch::steady>)
    ->Name("steady_into_a_pipe")
    ->Apply(past_the_first_period);
BENCHMARK(against_the_writer_into<file_destination, stretch::steady>)
    ->Name("steady_into_a_file")
    ->Apply(past_the_first_period);

}  // namespace
}  // namespace martingale

int main(int argc, char** argv) {
    // --program=PATH: the program to time, in place of this build's; --program-argument=ARG: one of its arguments;
    // --wine=PATH and --writer=PATH: the wine and the Windows writer to take.
    constexpr std::string_view program_option = "--program=";
    constexpr std::string_view argument_option = "--program-argument=";
    constexpr std::string_view wine_option = "--wine=";
    constexpr std::string_view writer_option = "--writer=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(program_option)) {
            martingale::program_path = std::string(argument.substr(program_option.size()));
        } else if (argument.starts_with(argument_option)) {
            martingale::program_arguments.emplace_back(argument.substr(argument_option.size()));
        } else if (argument.starts_with(wine_option)) {
            martingale::wine_path = std::string(argument.substr(wine_option.size()));
        } else if (argument.starts_with(writer_option)) {
            martingale::crlf_writer_path = std::string(argument.substr(writer_option.size()));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
