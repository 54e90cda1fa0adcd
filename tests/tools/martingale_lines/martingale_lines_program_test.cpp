// martingale-lines run as a process: its windows and strides byte for byte against the
// program's own stream read from a pipe, far lines against the known ones, and its exit
// on every kind of end. Every wait is bounded, so a fault fails a test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/finished_run.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/support/stream_windows.h"

namespace martingale {
namespace {

const std::string lines_path = MARTINGALE_LINES;
const std::string program_path = MARTINGALE_PROGRAM;
const std::string file_size_limit_path = WITH_FILE_SIZE_LIMIT;
const std::vector<std::string> plain_environment{"PATH=/usr/bin:/bin"};
constexpr auto patience = std::chrono::seconds{120};  // for the sanitized build on a small, busy machine
constexpr std::size_t everything = std::numeric_limits<std::size_t>::max();

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A command ended as its reader went: by `signal`, or with 141 where it is 0 (SIGPIPE ignored).
void expect_ended_by(int status, int signal) {
    if (signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << describe_wait_status(status);
    } else {
        EXPECT_EQ(exit_status(status), 141) << describe_wait_status(status);
    }
}

// The command run with `arguments` to its end, as run_to_end() runs it.
finished_run run_lines(const std::vector<std::string>& arguments, int output_fd = child_process::inherited) {
    return run_to_end(lines_path, arguments, output_fd);
}

std::vector<std::string> arguments_of(std::uint64_t first, std::uint64_t count, std::uint64_t every) {
    std::vector<std::string> arguments;
    if (every != 1) {
        arguments = {"--every", std::to_string(every)};
    }
    arguments.push_back(std::to_string(first));
    arguments.push_back(std::to_string(count));
    return arguments;
}

// The program's first near_lines lines, read from it through a pipe, and where each begins.
struct program_stream {
    std::string text;
    std::vector<std::size_t> starts;  // starts[i]: line i + 1; one more for the end

    program_stream() {
        pipe_ends output;
        child_process program{program_path, {}, plain_environment, output.write, STDERR_FILENO};
        output.close_write();
        const deadline until = from_now(patience);
        starts.push_back(0);
        while (starts.size() <= near_lines) {
            const std::optional<std::string> piece = read_once(output.read, until);
            if (!piece || piece->empty()) {
                throw std::runtime_error("the program's stream ended or stalled at line " +
                                         std::to_string(starts.size()));
            }
            for (std::size_t i = 0; i < piece->size() && starts.size() <= near_lines; ++i) {
                if ((*piece)[i] == '\n') {
                    starts.push_back(text.size() + i + 1);
                }
            }
            text += *piece;
        }
        text.resize(starts.back());
    }

    static const program_stream& shared() {
        static const program_stream stream;
        return stream;
    }

    std::string line(std::uint64_t number) const {
        return text.substr(starts[number - 1], starts[number] - starts[number - 1]);
    }

    // What `martingale | tail -n +first | head -n count` keeps, every `every`-th line of it.
    std::string window(std::uint64_t first, std::uint64_t count, std::uint64_t every) const {
        if (every == 1) {
            return text.substr(starts[first - 1], starts[first - 1 + count] - starts[first - 1]);
        }
        std::string lines;
        for (std::uint64_t i = 0; i < count; ++i) {
            lines += line(first + i * every);
        }
        return lines;
    }
};

TEST(MartingaleLines, WindowsAndStridesAsTheProgramWritesThem) {
    const program_stream& stream = program_stream::shared();
    std::vector<stream_window> windows = near_windows(12, 5'000, 3'000'000);
    for (std::uint64_t count = 1; stream.starts[count] <= 512; ++count) {
        if (stream.starts[count] == 512) {
            windows.push_back({"a window of exactly one buffer", 1, count, 1});
        }
    }
    for (const stream_window& w : windows) {
        SCOPED_TRACE(testing::Message() << w.what << ": first " << w.first << ", count " << w.count << ", every "
                                        << w.every);
        const finished_run run = run_lines(arguments_of(w.first, w.count, w.every));
        EXPECT_EQ(exit_status(run.status), 0) << describe_wait_status(run.status);
        EXPECT_EQ(run.errors, "");
        EXPECT_TRUE(run.output == stream.window(w.first, w.count, w.every))
            << run.output.size() << " bytes, the program's " << stream.window(w.first, w.count, w.every).size();
    }
}

TEST(MartingaleLines, FarOutLinesAndStridesOverThem) {
    const std::string line_220000000 =
        "Serie numero:976744448 Vittorie:-1171819018 Sconfitte:-2146403829 Capitale=-128990207\n";
    const std::string line_220000001 =
        "Serie numero:976754448 Vittorie:-1171809026 Sconfitte:-2146403821 Capitale=-128988399\n";
    const std::string line_250000000 =
        "Serie numero:329033728 Vittorie:-2112516466 Sconfitte:-1853417101 Capitale=-147399679\n";
    EXPECT_EQ(run_lines({"220000000", "2"}).output, line_220000000 + line_220000001);
    EXPECT_EQ(run_lines({"--every", "30000000", "220000000", "2"}).output, line_220000000 + line_250000000);
    // A stride far out: each line as the window of one line there.
    const std::uint64_t first = 1'000'000'000'000'000, every = 999'999'999'999;
    std::string one_by_one;
    for (std::uint64_t i = 0; i < 3; ++i) {
        one_by_one += run_lines({std::to_string(first + i * every), "1"}).output;
    }
    EXPECT_EQ(run_lines(arguments_of(first, 3, every)).output, one_by_one);
}

TEST(MartingaleLines, AnEndlessRunStopsAfterTheLastLineAndSaysSo) {
    const finished_run endless = run_lines({"18446744073709551610"});
    EXPECT_EQ(exit_status(endless.status), 0) << describe_wait_status(endless.status);
    EXPECT_EQ(endless.errors, "martingale-lines: stopped after line 18446744073709551615, the last line it numbers\n");
    EXPECT_EQ(endless.output, run_lines({"18446744073709551610", "6"}).output);
    const std::string last = run_lines({"18446744073709551615", "1"}).output;
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(endless.output.substr(endless.output.size() - last.size()), last);
    // A stride ends at its last line before the next would pass last_line, and names it.
    struct stride_end {
        const char* every;
        const char* lines;
        std::string message;
    };
    for (const stride_end& s : std::vector<stride_end>{
             {"5", "3", "stopped after line 18446744073709551615, the last line it numbers"},
             {"4", "3",
              "stopped after line 18446744073709551613: the next of the stride would pass line "
              "18446744073709551615, the last line it numbers"},
         }) {
        SCOPED_TRACE(testing::Message() << "every " << s.every);
        const finished_run strided = run_lines({"--every", s.every, "18446744073709551605"});
        EXPECT_EQ(exit_status(strided.status), 0) << describe_wait_status(strided.status);
        EXPECT_EQ(strided.errors, "martingale-lines: " + s.message + "\n");
        EXPECT_EQ(strided.output, run_lines({"--every", s.every, "18446744073709551605", s.lines}).output);
    }
}

// A decimal number of any width, as the ruin's series number past 2^64 is written.
__extension__ using wide_number = unsigned __int128;
wide_number wide_decimal(const std::string& digits) {
    wide_number number = 0;
    for (const char digit : digits) {
        number = number * 10 + static_cast<unsigned>(digit - '0');
    }
    return number;
}

TEST(MartingaleLines, RuinGivesTheSeriesItsCapitalAndTheLineThatShowsIt) {
    // Near, the line shown is the program's own; far, past 2^64 series, the command's window there.
    for (const std::uint64_t bankroll : {std::uint64_t{100'000}, std::uint64_t{1'000'000'000'000'000'000}}) {
        SCOPED_TRACE(testing::Message() << "bankroll " << bankroll);
        const finished_run run = run_lines({"--ruin", std::to_string(bankroll)});
        EXPECT_EQ(exit_status(run.status), 0) << describe_wait_status(run.status) << ": " << run.errors;
        std::istringstream in{run.output};
        std::string told, series, capital, line, shown, rest;
        std::getline(in, told);
        std::getline(in, series);
        std::getline(in, capital);
        std::getline(in, line);
        std::getline(in, shown);
        EXPECT_FALSE(std::getline(in, rest));
        EXPECT_EQ(told, "bankroll: " + std::to_string(bankroll));
        ASSERT_EQ(series.rfind("series: ", 0), 0u) << series;
        ASSERT_EQ(capital.rfind("capital: -", 0), 0u) << capital;
        ASSERT_EQ(line.rfind("line: ", 0), 0u) << line;
        const std::uint64_t loss = std::stoull(capital.substr(10)) - bankroll;  // how far past -bankroll
        EXPECT_LT(loss, 1023u) << capital;
        const std::uint64_t number = std::stoull(line.substr(6));
        EXPECT_TRUE(number == (wide_decimal(series.substr(8)) + 9'999) / 10'000) << series << ", " << line;
        const std::string expected =
            number <= near_lines ? program_stream::shared().line(number) : run_lines({line.substr(6), "1"}).output;
        EXPECT_EQ(shown + "\n", expected);
    }
}

TEST(MartingaleLines, EveryWriteIsOneBufferOf512BytesButTheLast) {
    pipe_ends output{pipe_ends::records};
    child_process command{lines_path, {"1", "100"}, plain_environment, output.write, STDERR_FILENO};
    output.close_write();
    const deadline until = from_now(patience);
    const std::string expected = program_stream::shared().window(1, 100, 1);
    std::string written;
    while (written.size() < expected.size()) {
        const std::optional<std::string> buffer = read_once(output.read, until);
        ASSERT_TRUE(buffer && !buffer->empty()) << "after " << written.size() << " bytes";
        written += *buffer;
        ASSERT_EQ(buffer->size(), written.size() < expected.size() ? 512u : expected.size() % 512)
            << "after " << written.size() << " bytes";
    }
    EXPECT_TRUE(written == expected);
    EXPECT_EQ(command.wait_for(patience).value_or(-1), 0);
}

TEST(MartingaleLines, EndsWith141OnceTheReaderGoes) {
    struct reader_gone {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        int signal;  // or 0 for an exit with 141
    };
    const std::vector<reader_gone> cases{
        {"a pipe, as for `| head`", lines_path, {"5"}, SIGPIPE},
        {"SIGPIPE ignored", "/bin/sh", {"-c", "trap '' PIPE; exec \"$0\" 5", lines_path}, 0},
        {"a stride", lines_path, {"--every", "1000000000", "5"}, SIGPIPE},
    };
    for (const reader_gone& c : cases) {
        SCOPED_TRACE(c.what);
        pipe_ends output;
        child_process command{c.program, c.arguments, plain_environment, output.write, STDERR_FILENO};
        output.close_write();
        ASSERT_EQ(read_until(output.read, 4096, from_now(patience)).size(), 4096u);
        output.close_read();
        const std::optional<int> status = command.wait_for(patience);
        ASSERT_TRUE(status) << "still running after its reader went";
        expect_ended_by(*status, c.signal);
    }
}

TEST(MartingaleLines, AFailedWriteIsReportedWithExit1) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    struct failure {
        const char* what;
        std::vector<std::string> arguments;
        int output;
        std::string error;
    };
    const std::vector<failure> cases{
        {"the last partial buffer on a full disk", {"1", "3"}, full, "No space left on device"},
        {"a full buffer of an endless run on a full disk", {"1"}, full, "No space left on device"},
        {"a ruin on a full disk", {"--ruin", "5"}, full, "No space left on device"},
        {"a closed standard output", {"1", "3"}, child_process::closed, "Bad file descriptor"},
    };
    for (const failure& c : cases) {
        SCOPED_TRACE(c.what);
        const finished_run run = run_lines(c.arguments, c.output);
        EXPECT_EQ(exit_status(run.status), 1) << describe_wait_status(run.status);
        EXPECT_EQ(run.errors, "martingale-lines: cannot write: " + c.error + "\n");
    }
    close(full);
}

TEST(MartingaleLines, ABadCommandLineWritesNothingAndExits2) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{},
                                               {"\x1b[2J"},
                                               {"--every", "1\n\x1b]0;x\x07", "1"},
                                               {"1", "2", "\r\n"},
                                               {"--\x1b[31m"},
                                               {std::string(100'000, '7')},
                                               {"--every=2", "--every=2", "1"},
                                               {"0"},
                                               {"1", "0"},
                                               {"18446744073709551616"},
                                               {"18446744073709551615", "2"},
                                               {"x"},
                                               {"--every", "0", "1"},
                                               {"--nope"},
                                               {"--ruin", "1000000000000000001"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const finished_run run = run_lines(arguments);
        EXPECT_EQ(exit_status(run.status), 2) << describe_wait_status(run.status);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("martingale-lines: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("\nusage: martingale-lines "), std::string::npos) << run.errors;
        // One line of what is wrong and the usage line: no argument's control character
        // reaches the terminal, and none is shown at length.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
        EXPECT_EQ(run.errors.find_first_of("\x1b\r\x07"), std::string::npos) << run.errors;
        EXPECT_LT(run.errors.size(), 600u);
    }
}

TEST(MartingaleLines, HelpShowsTheUsageAndEveryOption) {
    const finished_run run = run_lines({"--help"});
    EXPECT_EQ(exit_status(run.status), 0);
    EXPECT_EQ(run.output.rfind("usage: martingale-lines [--every K] [--format text|csv|json] FIRST [COUNT] | --ruin B "
                               "| --help | --version\n",
                               0),
              0u);
    for (const char* option : {"--every K", "--format F", "--ruin B", "-h, --help", "--version"}) {
        EXPECT_NE(run.output.find(std::string{"  "} + option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace martingale

namespace martingale {
namespace {

// A file the test reads back, removed at the end.
struct output_file {
    std::string path = testing::TempDir() + "martingale_lines_output_" + std::to_string(getpid());
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    ~output_file() {
        close(fd);
        unlink(path.c_str());
    }
    std::string text() const {
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0;) {
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }
};

// Under a file size limit (ulimit -f) the command writes up to the limit, then says that the
// file is too large and exits 1, as for a full disk, instead of ending by SIGXFSZ unheard.
TEST(MartingaleLines, AFileSizeLimitIsAFailedWrite) {
    const std::string help = run_lines({"--help"}).output;
    const std::string version = run_lines({"--version"}).output;
    ASSERT_GT(help.size(), 100u);
    const std::string& stream = program_stream::shared().text;
    struct limited {
        const char* what;
        std::vector<std::string> arguments;
        std::size_t limit;
        std::string error;
        std::string kept;
    };
    const std::vector<limited> cases{
        {"lines without end, cut inside the second buffer",
         {"1"},
         1000,
         "cannot write: File too large",
         stream.substr(0, 1000)},
        {"lines cut at a buffer's end", {"1"}, 1024, "cannot write: File too large", stream.substr(0, 1024)},
        {"the last partial buffer", {"1", "3"}, 0, "cannot write: File too large", ""},
        {"a stride", {"--every", "1000", "1", "100"}, 700, "cannot write: File too large", ""},
        {"a ruin", {"--ruin", "5"}, 0, "cannot write: File too large", ""},
        {"the help", {"--help"}, 0, "cannot write the help: File too large", ""},
        {"the help cut", {"-h"}, 100, "cannot write the help: File too large", help.substr(0, 100)},
        {"the version", {"--version"}, 0, "cannot write the version: File too large", ""},
    };
    for (const limited& c : cases) {
        SCOPED_TRACE(c.what);
        const output_file file;
        ASSERT_GE(file.fd, 0) << file.path;
        std::vector<std::string> arguments{std::to_string(c.limit), lines_path};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const finished_run run = run_to_end(file_size_limit_path, arguments, file.fd);
        EXPECT_EQ(exit_status(run.status), 1) << describe_wait_status(run.status);
        EXPECT_EQ(run.errors, "martingale-lines: " + c.error + "\n");
        const std::string kept = file.text();
        if (c.arguments[0] == "--every") {
            // A stride's lines, whole buffers of them, up to the limit.
            EXPECT_EQ(kept, run_lines(c.arguments).output.substr(0, c.limit));
        } else {
            EXPECT_TRUE(kept == c.kept) << kept.size() << " bytes kept, " << c.kept.size() << " expected";
        }
    }
    // Within the limit, all is written as without one.
    const output_file file;
    const finished_run within = run_to_end(file_size_limit_path, {"100000", lines_path, "--version"}, file.fd);
    EXPECT_EQ(exit_status(within.status), 0) << describe_wait_status(within.status) << within.errors;
    EXPECT_EQ(file.text(), version);
}

// The help and the version are written as the lines are: a failed write is said with the
// system's reason and exit 1, a reader that has gone ends the command as it ends the lines,
// and a full non-blocking pipe is waited for.
TEST(MartingaleLines, TheHelpAndTheVersionAreWrittenAsTheLinesAre) {
    const std::string help = run_lines({"--help"}).output;
    EXPECT_EQ(help.rfind("usage: martingale-lines ", 0), 0u) << help;
    EXPECT_EQ(run_lines({"--version"}).output.rfind("martingale-lines ", 0), 0u);

    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    struct failure {
        std::vector<std::string> arguments;
        int output;
        std::string error;
    };
    for (const failure& c : std::vector<failure>{
             {{"--help"}, full, "cannot write the help: No space left on device"},
             {{"--every", "0", "-h"}, full, "cannot write the help: No space left on device"},
             {{"--version"}, full, "cannot write the version: No space left on device"},
             {{"--help"}, child_process::closed, "cannot write the help: Bad file descriptor"},
             {{"--version"}, child_process::closed, "cannot write the version: Bad file descriptor"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const finished_run run = run_lines(c.arguments, c.output);
        EXPECT_EQ(exit_status(run.status), 1) << describe_wait_status(run.status);
        EXPECT_EQ(run.errors, "martingale-lines: " + c.error + "\n");
    }
    close(full);

    struct reader_gone {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        int signal;  // or 0 for an exit with 141
    };
    for (const reader_gone& c : std::vector<reader_gone>{
             {"the help", lines_path, {"--help"}, SIGPIPE},
             {"the version", lines_path, {"--version"}, SIGPIPE},
             {"the help, SIGPIPE ignored", "/bin/sh", {"-c", "trap '' PIPE; exec \"$0\" --help", lines_path}, 0},
             {"the version, SIGPIPE ignored", "/bin/sh", {"-c", "trap '' PIPE; exec \"$0\" --version", lines_path}, 0},
         }) {
        SCOPED_TRACE(c.what);
        pipe_ends output;
        output.close_read();
        pipe_ends errors;
        child_process command{c.program, c.arguments, plain_environment, output.write, errors.write};
        output.close_write();
        errors.close_write();
        const std::string said = read_until(errors.read, everything, from_now(patience));
        const std::optional<int> status = command.wait_for(patience);
        ASSERT_TRUE(status) << "still running after its reader went";
        expect_ended_by(*status, c.signal);
        EXPECT_EQ(said, "");
    }

    // A non-blocking pipe, full when the command starts, takes the whole help once read.
    pipe_ends output;
    ASSERT_GE(fcntl(output.write, F_SETPIPE_SZ, 4096), 0);
    ASSERT_EQ(fcntl(output.write, F_SETFL, fcntl(output.write, F_GETFL) | O_NONBLOCK), 0);
    const std::string filler(4096, 'f');
    std::size_t filled = 0;
    for (ssize_t n; (n = write(output.write, filler.data(), filler.size())) > 0;) {
        filled += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(errno, EAGAIN);
    pipe_ends errors;
    child_process command{lines_path, {"--help"}, plain_environment, output.write, errors.write};
    output.close_write();
    errors.close_write();
    // Long enough for a command that gives up on a full pipe to have done so.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string read = read_until(output.read, everything, from_now(patience));
    EXPECT_EQ(read.size(), filled + help.size());
    EXPECT_TRUE(read.substr(std::min(filled, read.size())) == help);
    EXPECT_EQ(read_until(errors.read, everything, from_now(patience)), "");
    const std::optional<int> status = command.wait_for(patience);
    ASSERT_TRUE(status);
    EXPECT_EQ(exit_status(*status), 0) << describe_wait_status(*status);
}

}  // namespace
}  // namespace martingale
