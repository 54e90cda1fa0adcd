// The built tool's output: what it refuses to replace, the chart on standard output (a
// non-blocking one too, and a chart that cannot be read back for its copy), a chart cut
// short by a full disk, a summary that cannot be written, and the chart's mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> sorted_files_in(const fs::path& directory) {
    std::vector<std::string> names = files_in(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Links are chart_target's: see plot_capital_target_test.
TEST_F(PlotCapital, RefusesAnOutputThatIsNotARegularFile) {
    fs::create_directory(directory / "folder");
    ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0666), 0);
    const struct {
        std::string output;
        const char* reason;
    } cases[] = {
        {(directory / "fifo").string(), "it is not a regular file"},
        {(directory / "folder").string(), "it is a directory"},
        {(directory / "folder").string() + "/", "it is a directory"},
        {(directory / "folder" / "..").string(), "it is a directory"},
    };
    for (const auto& c : cases) {
        const tool_result result = run_tool(tool, {"-o", c.output, "--format", "png"}, plain_environment, fixture());
        EXPECT_EQ(result.exit_code, 1) << c.output;
        EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " + c.output + ": " + c.reason + "\n");
        EXPECT_EQ(result.out, "") << c.output;
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(directory / "fifo")));
    EXPECT_TRUE(fs::is_empty(directory / "folder"));
    EXPECT_EQ(sorted_files_in(directory), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(PlotCapital, WritesThePngToStandardOutputAndTheSummaryToStandardError) {
    const tool_result to_file = run(fixture());
    ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
    fs::remove(chart);
    const tool_result result = run_tool(tool, {"-o", "-"}, plain_environment, fixture());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(is_whole_png(result.out)) << result.out.size() << " bytes";
    EXPECT_EQ(result.err, to_file.out);
    EXPECT_TRUE(fs::is_empty(directory));
}

// A full disk, as a file size limit: gnuplot carries on after the short write and exits 0.
// The disk itself has room, so the message does not ask whether it is full. The limit is
// below the scratch file's reserve, which a tmpfs counts against it: that says nothing of
// the room, and the tool goes on.
TEST_F(PlotCapital, AChartCutShortByAFullDiskIsNotKept) {
    for (const std::string scratch : {"/tmp", "/dev/shm"}) {
        if (!fs::is_directory(scratch)) {
            continue;
        }
        for (const std::string format : {"png", "svg", "pdf"}) {
            SCOPED_TRACE(scratch + " " + format);
            const fs::path named = directory / ("chart." + format);
            std::ofstream{named} << "an older chart";
            // 30 blocks hold gnuplot's data but not the chart.
            const tool_result result = run_tool(
                "/bin/sh", {"-c", "ulimit -f 30 && trap '' XFSZ && exec \"$0\" \"$@\"", tool, "-o", named.string()},
                std::vector<std::string>{"PATH=/usr/bin:/bin", "TMPDIR=" + scratch}, fixture());
            EXPECT_EQ(result.exit_code, 1) << format;
            std::string shown = format;
            std::transform(shown.begin(), shown.end(), shown.begin(), [](char c) { return char(c - 'a' + 'A'); });
            const std::string expected_start = "plot-capital: gnuplot wrote no whole " + shown + " (";
            EXPECT_EQ(result.err.substr(0, expected_start.size()), expected_start) << result.err;
            EXPECT_TRUE(result.err.ends_with(" bytes)\n")) << result.err;
            EXPECT_EQ(result.out, "") << format;
            EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart." + format});
            EXPECT_EQ(contents_of(named), "an older chart") << format;
            fs::remove(named);
        }
    }
}

// The summary, or the chart on standard output, lost to a closed or full standard output is
// a failure, and then no chart is kept.
TEST_F(PlotCapital, AnOutputThatCannotBeWrittenIsAFailure) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::string file = chart.string();
    const struct {
        const char* name;
        int output_fd;
        std::string output;
        bool sigint_ignored;
        std::string message;
    } cases[] = {
        {"closed", martingale::child_process::closed, file, false, "cannot write the summary: Bad file descriptor"},
        {"full", full, file, false, "cannot write the summary: No space left on device"},
        // With SIGINT ignored the tool opens nothing of its own before the chart, which would
        // then take the closed descriptor's number and the summary.
        {"closed, SIGINT ignored", martingale::child_process::closed, file, true,
         "cannot write the summary: Bad file descriptor"},
        {"closed, chart to it", martingale::child_process::closed, "-", false,
         "cannot write the chart to standard output: Bad file descriptor"},
        {"full, chart to it", full, "-", false, "cannot write the chart to standard output: No space left on device"},
    };
    std::ofstream{chart} << "an older chart";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string program = tool;
        std::vector<std::string> arguments{"-o", c.output};
        if (c.sigint_ignored) {
            program = "/bin/sh";
            arguments.insert(arguments.begin(), {"-c", "trap '' INT && exec \"$0\" \"$@\"", tool});
        }
        const tool_result result = run_tool(program, arguments, plain_environment, fixture(), c.output_fd);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: " + c.message + "\n");
        EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"});
        EXPECT_EQ(contents_of(chart), "an older chart");
    }
    close(full);
}

// A chart that cannot be read back whole for its copy to standard output is a failure, not
// a copy cut short.
TEST_F(PlotCapital, AChartThatCannotBeReadBackIsAFailure) {
    const tool_result result = run_tool(tool, {"-o", "-"}, with_faults("pread"), fixture());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: cannot write the chart to standard output: Input/output error\n");
    EXPECT_EQ(result.out, "");
}

// Left non-blocking by whoever started the tool, a pipe whose reader comes only once it is
// full still takes the whole chart: the tool waits for room instead of failing.
TEST_F(PlotCapital, ANonBlockingPipeWhoseReaderIsLateTakesTheWholeChart) {
    const tool_result reference = run_tool(tool, {"-o", "-"}, plain_environment, fixture());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    martingale::pipe_ends output;
    const int capacity = fcntl(output.read, F_GETPIPE_SZ);
    ASSERT_GT(reference.out.size(), std::size_t(capacity)) << "the chart fits in the pipe: nothing to wait for";
    ASSERT_EQ(fcntl(output.write, F_SETFL, fcntl(output.write, F_GETFL) | O_NONBLOCK), 0);
    std::ofstream{directory / "input.txt"} << fixture();
    const int input = open((directory / "input.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    martingale::child_process running{tool, {"-o", "-"}, plain_environment, output.write, STDERR_FILENO, input};
    close(input);
    output.close_write();
    // The reader starts once the pipe is full.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int unread = 0; ioctl(output.read, FIONREAD, &unread) == 0 && unread < capacity;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the pipe never filled: " << unread << " bytes";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string delivered;
    char chunk[65536];
    for (ssize_t n; (n = read(output.read, chunk, sizeof chunk)) > 0;) {
        delivered.append(chunk, std::size_t(n));
    }
    const std::optional<int> status = running.wait_for(std::chrono::seconds(60));
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << martingale::describe_wait_status(*status);
    EXPECT_EQ(delivered.size(), reference.out.size());
    EXPECT_TRUE(delivered == reference.out);
}

TEST_F(PlotCapital, TheChartsModeFollowsTheUmask) {
    const struct {
        mode_t umask;
        fs::perms mode;
    } cases[] = {{002, fs::perms{0664}}, {022, fs::perms{0644}}, {077, fs::perms{0600}}};
    for (const auto& c : cases) {
        const mode_t old_mask = umask(c.umask);
        const tool_result result = run(fixture());
        umask(old_mask);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(fs::status(chart).permissions(), c.mode) << std::oct << c.umask;
        fs::remove(chart);
    }
}

}  // namespace
}  // namespace plot_capital
