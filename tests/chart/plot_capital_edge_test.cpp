// The built tool on edges the other end-to-end tests pass by: names of descriptors beyond the
// first ten and names that only look like one, a standard output open only for reading or
// shared with the input, a chart that cannot be read back for its copy, where a chart for a
// descriptor and gnuplot's scratch file are made (on a file system that makes no unnamed
// files too), the owner of a file in a sticky directory, the signals gnuplot starts with, and
// its complaint in pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/chart/plot_capital_fixture.h"
#include "tests/chart/tool_run.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;
using martingale::child_process;

// bash (sh takes descriptors of one digit only) gives the tool descriptor 12, or 8, on the
// pipe the test reads; a name is a descriptor's only when all that follows the folder is digits.
TEST_F(PlotCapital, OnlyANameOfDigitsAfterTheFolderIsADescriptor) {
    const struct {
        const char* output;
        const char* redirection;
        const char* message;  // the start of the tool's complaint; empty: the chart goes to the descriptor
    } cases[] = {
        {"/proc/self/fd/12", "12>&1", ""},
        // Read as digits, "1." would be descriptor 8.
        {"/proc/self/fd/1.", "8>&1", "cannot write a chart in /proc/self/fd: "},
    };
    for (const auto& c : cases) {
        const std::string script = "\"$0\" --format png -o " + std::string(c.output) + " \"$1\" " + c.redirection +
                                   " >/dev/null 2>\"$2/summary.txt\"; echo $? >\"$2/status\"";
        const tool_result result = run_tool(
            "/bin/bash", {"-c", script, tool, fixture_path().string(), directory.string()}, plain_environment, "");
        ASSERT_EQ(result.exit_code, 0) << c.output << ": " << result.err;
        if (*c.message) {
            EXPECT_EQ(contents_of(directory / "status"), "1\n") << c.output;
            EXPECT_TRUE(contents_of(directory / "summary.txt").starts_with("plot-capital: " + std::string(c.message)))
                << contents_of(directory / "summary.txt");
            EXPECT_EQ(result.out, "") << c.output;
        } else {
            EXPECT_EQ(contents_of(directory / "status"), "0\n")
                << c.output << ": " << contents_of(directory / "summary.txt");
            EXPECT_TRUE(is_whole_png(result.out)) << c.output;
        }
        EXPECT_EQ(files_in(directory).size(), 2u) << c.output;  // status and summary.txt
    }
}

// A standard output open only for reading can never take the chart: the tool says so before
// the input ends, here an input that has not ended yet.
TEST_F(PlotCapital, AReadOnlyStandardOutputIsRefusedBeforeTheInputEnds) {
    const int read_only = open(fixture_path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(read_only, 0);
    const int errors = open((directory / "errors.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(errors, 0);
    martingale::pipe_ends input;
    child_process running{tool, {"-o", "-"}, plain_environment, read_only, errors, input.read};
    const std::optional<int> status = running.wait_for(child_process::patience);
    close(read_only);
    close(errors);
    ASSERT_TRUE(status.has_value()) << "still reading its input";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << martingale::describe_wait_status(*status);
    EXPECT_EQ(contents_of(directory / "errors.txt"),
              "plot-capital: cannot write the chart to standard output: Bad file descriptor\n");
}

// Where TMPDIR's file system makes no unnamed files, gnuplot's scratch file is still made
// there, under a name nobody can guess, and removed before gnuplot starts: the fake gnuplot
// names the file it was given.
TEST_F(PlotCapital, GnuplotsNamedScratchFileIsInTmpdirAndRemoved) {
    const fs::path scratch = directory / "scratch";
    fs::create_directory(scratch);
    std::vector<std::string> environment = with_faults("tmpfile");
    environment[0] = fake_gnuplot(directory / "bin", "cat >/dev/null; readlink /proc/self/fd/3 >&2; exit 1");
    environment.push_back("TMPDIR=" + scratch.string());
    const tool_result result = run(fixture(), {}, environment);
    EXPECT_EQ(result.exit_code, 1);
    const std::string start = "plot-capital: gnuplot failed: " + scratch.string() + "/plot-capital-";
    EXPECT_TRUE(result.err.starts_with(start)) << result.err;
    EXPECT_TRUE(result.err.ends_with(" (deleted)\n")) << result.err;
    EXPECT_TRUE(fs::is_empty(scratch));
}

// The tool blocks its ending signals only for the instant it starts gnuplot; gnuplot itself
// starts with none blocked, as the tool was started, so that a signal sent to it acts. The
// fake gnuplot is a perl script: sh would clear the mask it was given.
TEST_F(PlotCapital, GnuplotStartsWithNoSignalBlocked) {
    const fs::path bin = directory / "bin";
    fs::create_directory(bin);
    std::ofstream{bin / "gnuplot"} << "#!/usr/bin/perl\n"
                                      "1 while <STDIN>;\n"
                                      "open my $status, '<', '/proc/self/status' or die;\n"
                                      "while (<$status>) { print STDERR \"$1\\n\" if /^SigBlk:\\t(\\w+)/ }\n"
                                      "exit 1;\n";
    fs::permissions(bin / "gnuplot", fs::perms::owner_all);
    const tool_result result = run(fixture(), {}, {"PATH=" + bin.string() + ":/usr/bin:/bin"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed: 0000000000000000\n");
}

// A chart that cannot be read back whole for its copy to standard output is a failure, not
// a copy cut short.
TEST_F(PlotCapital, AChartThatCannotBeReadBackIsAFailure) {
    const tool_result result = run_tool(tool, {"-o", "-"}, with_faults("pread"), fixture());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: cannot write the chart to standard output: Input/output error\n");
    EXPECT_EQ(result.out, "");
}

// In a sticky directory the file's owner may replace it; who that is, is the effective user,
// not the real one (the two differ in a program started set-user-ID). Refused, the target is
// refused before the input is read: no summary comes.
TEST_F(PlotCapital, InAStickyDirectoryTheOwnerMayReplaceTheFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as nobody";
    }
    const fs::path sticky = directory / "sticky";
    fs::create_directory(sticky);
    fs::permissions(directory, fs::perms{0711});
    fs::permissions(sticky, fs::perms{01777});
    const struct {
        const char* name;
        uid_t file_owner;
        std::vector<std::string> users;
        bool replaced;
    } cases[] = {
        {"nobody's file, as nobody", 65534, {"--reuid=nobody", "--regid=nogroup"}, true},
        {"root's file, as nobody with root the real user", 0, {"--ruid=0", "--euid=nobody", "--regid=nogroup"}, false},
    };
    for (const auto& c : cases) {
        const fs::path target = sticky / "chart.png";
        std::ofstream{target} << "an older chart";
        ASSERT_EQ(chown(target.c_str(), c.file_owner, 65534), 0);
        std::vector<std::string> arguments = c.users;
        arguments.insert(arguments.end(), {"--clear-groups", tool, "-o", target.string()});
        const tool_result result = run_tool("/usr/bin/setpriv", arguments, plain_environment, fixture());
        if (c.replaced) {
            EXPECT_EQ(result.exit_code, 0) << c.name << ": " << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(target))) << c.name;
        } else {
            EXPECT_EQ(result.exit_code, 1) << c.name;
            // Its first line: LeakSanitizer, which cannot trace a process whose real and
            // effective users differ, adds its own complaint after it.
            EXPECT_TRUE(result.err.starts_with("plot-capital: cannot write the chart to " + target.string() +
                                               ": Operation not permitted\n"))
                << c.name << ": " << result.err;
            EXPECT_EQ(result.out, "") << c.name;
            EXPECT_EQ(contents_of(target), "an older chart") << c.name;
        }
        EXPECT_EQ(files_in(sticky), std::vector<std::string>{"chart.png"}) << c.name;
        fs::remove(target);
    }
}

// A service started on a connection (inetd, a socket unit) has one socket as its standard
// input and output. Only a regular file can be the input that the chart would replace: the
// chart goes back over the socket.
TEST_F(PlotCapital, OneSocketMayBeTheInputAndTheOutput) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const std::string lines = fixture();
    ASSERT_EQ(write(ends[0], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ASSERT_EQ(shutdown(ends[0], SHUT_WR), 0);
    std::optional<int> status;
    {
        child_process running{tool, {"-o", "-"}, plain_environment, ends[1], child_process::closed, ends[1]};
        close(ends[1]);
        status = running.wait_for(child_process::patience);
    }
    std::string chart_bytes;
    char chunk[65536];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) {
        chart_bytes.append(chunk, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << martingale::describe_wait_status(*status);
    EXPECT_TRUE(is_whole_png(chart_bytes));
}

// The chart for a descriptor is made in TMPDIR, as gnuplot's scratch file is: the fake
// gnuplot names the file it writes the chart to.
TEST_F(PlotCapital, AChartForADescriptorIsMadeInTmpdir) {
    const fs::path scratch = directory / "scratch";
    fs::create_directory(scratch);
    const std::string path =
        fake_gnuplot(directory / "bin", "cat >/dev/null; exec 4>&1; readlink /proc/self/fd/4 >&2; exit 1");
    const tool_result result = run_tool(tool, {"-o", "-"}, {path, "TMPDIR=" + scratch.string()}, fixture());
    EXPECT_EQ(result.exit_code, 1);
    const std::string start = "plot-capital: gnuplot failed: " + scratch.string() + "/";
    EXPECT_TRUE(result.err.starts_with(start)) << result.err;
    EXPECT_TRUE(result.err.ends_with(" (deleted)\n")) << result.err;
    EXPECT_EQ(result.out, "");
}

// gnuplot's complaint may come in pieces, here its echo of the command first and the reason
// after a pause: what comes after a moment with nothing to read is kept too.
TEST_F(PlotCapital, GnuplotsComplaintInPiecesIsKeptWhole) {
    const std::string path = fake_gnuplot(
        directory / "bin", "printf 'gnuplot> plot\\n' >&2; sleep 0.3; cat >/dev/null; echo 'the reason' >&2; exit 1");
    const tool_result result = run(fixture(), {}, {path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed: the reason\n");
}

}  // namespace
}  // namespace plot_capital
