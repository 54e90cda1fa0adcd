// Where the built tool may put its chart: names of descriptors (beyond the first ten too, and
// names that only look like one), a standard output open only for reading, symbolic links,
// the input itself (and one socket that is both), a target it can never reach (found before
// the input is read), the owner of a file in a sticky directory, a file it keeps the mode and
// owner of, and a bind-mounted file written in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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
using martingale::child_process;

// In a /dev of its own, where /dev/stdout and the rest are the usual links into /proc.
// Each name of a descriptor writes the chart to that descriptor, here a pipe, and every link
// in /dev stays as it was.
TEST_F(PlotCapital, ANameOfADescriptorWritesToTheDescriptor) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const struct {
        const char* output;
        const char* redirections;  // the chart goes to the pipe, the summary to summary.txt
    } cases[] = {
        {"/dev/stdout", "2>\"$3/summary.txt\""},     {"/dev/fd/1", "2>\"$3/summary.txt\""},
        {"/proc/self/fd/1", "2>\"$3/summary.txt\""}, {"/dev/stderr", "2>&1 >\"$3/summary.txt\""},
        {"/dev/fd/5", "5>&1 >\"$3/summary.txt\""},   {"/proc/self/fd/5", "5>&1 >\"$3/summary.txt\""},
    };
    const tool_result reference = run(fixture());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    fs::remove(chart);
    for (const auto& c : cases) {
        const std::string script =
            "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 && ln -s /proc/self/fd /dev/fd &&"
            " ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr || exit 99\n"
            "{ \"$1\" -o " +
            std::string(c.output) + " \"$2\" " + c.redirections +
            "; echo $? > \"$3/status\"; } | cat > \"$3/chart.png\"\n"
            "for link in fd stdout stderr; do echo \"$link -> $(readlink /dev/$link)\"; done\n"
            "ls -A /dev | tr '\\n' ' '\n";
        const tool_result result = in_private_mounts(script, {"sh", tool, fixture_path().string(), directory.string()});
        EXPECT_EQ(result.exit_code, 0) << c.output << ": " << result.err;
        EXPECT_EQ(contents_of(directory / "status"), "0\n")
            << c.output << ": " << contents_of(directory / "summary.txt");
        EXPECT_EQ(result.out,
                  "fd -> /proc/self/fd\nstdout -> /proc/self/fd/1\nstderr -> /proc/self/fd/2\nfd null stderr stdout ")
            << c.output;
        EXPECT_TRUE(is_whole_png(contents_of(chart))) << c.output;
        EXPECT_EQ(contents_of(directory / "summary.txt"), reference.out) << c.output;
        EXPECT_EQ(files_in(directory), (std::vector<std::string>{"chart.png", "status", "summary.txt"})) << c.output;
        fs::remove(chart);
        fs::remove(directory / "summary.txt");
        fs::remove(directory / "status");
    }
}

// However the name of standard output is spelt, and through a link too, it is standard
// output: the chart is appended to the log it writes to and the summary goes to standard
// error. A name of the log itself is refused: replaced, the log would be lost and the summary
// written to the old file, unlinked. In a /dev of its own, as above.
TEST_F(PlotCapital, EverySpellingOfStandardOutputIsStandardOutput) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const tool_result reference = run(fixture());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    fs::remove(chart);
    fs::create_symlink("/dev/stdout", directory / "to-stdout");
    fs::create_symlink("log.txt", directory / "to-log");
    const std::string log = (directory / "log.txt").string();
    const struct {
        std::string output;
        const char* refusal;  // why it is refused; nullptr: written to standard output
        const char* errors;   // where standard error goes, and any other redirection
    } cases[] = {
        {"//dev/stdout", nullptr, "\"$3/err.txt\""},
        {"/dev//stdout", nullptr, "\"$3/err.txt\""},
        {"/dev/./stdout", nullptr, "\"$3/err.txt\""},
        {"/dev/../dev/stdout", nullptr, "\"$3/err.txt\""},
        {"/proc/self/fd/../fd/1", nullptr, "\"$3/err.txt\""},
        {"/proc/self/fd//1", nullptr, "\"$3/err.txt\""},
        {"/proc/self/fd/./1", nullptr, "\"$3/err.txt\""},
        {"/proc/thread-self/fd/1", nullptr, "\"$3/err.txt\""},
        {(directory / "to-stdout").string(), nullptr, "\"$3/err.txt\""},
        {log, "-o names the file standard output writes to", "\"$3/err.txt\""},
        {(directory / "to-log").string(), "-o names the file standard output writes to", "\"$3/err.txt\""},
        {(directory / "." / "log.txt").string(), "-o names the file standard output writes to", "\"$3/err.txt\""},
        {(directory / "err.txt").string(), "-o names the file standard error writes to", "\"$3/err.txt\""},
        // Descriptor 3 on the log as well: the summary on standard output would go into the chart.
        {"/dev/fd/3", "it is the file the summary goes to, on standard output", "\"$3/err.txt\" 3>>\"$3/log.txt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::ofstream{directory / "log.txt"} << "earlier lines\n";
        std::ofstream{directory / "err.txt"} << "";
        const std::string script =
            "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/null c 1 3 && ln -s /proc/self/fd /dev/fd &&"
            " ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr || exit 99\n"
            "\"$1\" --format png -o \"$4\" \"$2\" >>\"$3/log.txt\" 2>>" +
            std::string(c.errors) + "\necho \"status $?\"\n";
        const tool_result result =
            in_private_mounts(script, {"sh", tool, fixture_path().string(), directory.string(), c.output});
        const std::string logged = contents_of(directory / "log.txt");
        ASSERT_TRUE(logged.starts_with("earlier lines\n")) << "the log is lost";
        if (c.refusal == nullptr) {
            EXPECT_EQ(result.out, "status 0\n") << contents_of(directory / "err.txt");
            EXPECT_TRUE(is_whole_png(logged.substr(14)));
            EXPECT_EQ(contents_of(directory / "err.txt"), reference.out);
        } else {
            EXPECT_EQ(result.out, "status 1\n");
            EXPECT_EQ(logged, "earlier lines\n");
            EXPECT_EQ(contents_of(directory / "err.txt"),
                      "plot-capital: cannot write the chart to " + c.output + ": " + c.refusal + "\n");
        }
    }
    EXPECT_EQ(files_in(directory), (std::vector<std::string>{"err.txt", "log.txt", "to-log", "to-stdout"}));
}

// A chart is no text: written to a terminal it would only garble it. It goes to standard
// output only when that is a file or a pipe.
TEST_F(PlotCapital, AChartIsNotWrittenToATerminal) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(screen, 0);
    for (const char* output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        const tool_result result = run_tool(tool, {"-o", output}, plain_environment, fixture(), screen);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " +
                                  std::string(output == std::string("-") ? "standard output" : output) +
                                  ": it is a terminal; redirect it to a file or a pipe\n");
    }
    close(screen);
    close(terminal);
}

// bash (sh takes descriptors of one digit only) gives the tool descriptor 12, or 8, on the
// pipe the test reads; a name is a descriptor's only when all that follows the folder is digits.
TEST_F(PlotCapital, OnlyANameOfDigitsAfterTheFolderIsADescriptor) {
    const struct {
        const char* output;
        const char* redirection;
        const char* message;  // the start of the tool's complaint; empty: the chart goes to the descriptor
    } cases[] = {
        {"/proc/self/fd/12", "12>&1", ""},
        // Read as digits, "1." would be descriptor 8; the kernel names none "08".
        {"/proc/self/fd/1.", "8>&1", "cannot write the chart to /proc/self/fd/1.: No such file or directory"},
        {"/proc/self/fd/08", "8>&1", "cannot write the chart to /proc/self/fd/08: No such file or directory"},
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

TEST_F(PlotCapital, ADescriptorThatCannotTakeTheChartIsRefusedAtOnce) {
    const struct {
        const char* output;
        const char* message;
    } cases[] = {
        {"/dev/fd/9", "cannot write the chart to /dev/fd/9: Bad file descriptor"},
        // With a slash at its end a name stands for a directory; standard output is a file.
        {"/dev/fd/1/", "cannot write the chart to /dev/fd/1/: Not a directory"},
        {"/proc/", "cannot write the chart to /proc/: it is a directory"},
        {"/nowhere/", "cannot write the chart to /nowhere/: No such file or directory"},
        // Standard input, here a file open for reading and writing, is the input.
        {"/proc/self/fd/0", "cannot write the chart to /proc/self/fd/0: it is the input"},
        // Another process's descriptors and working directory are no descriptors of the tool.
        {"/proc/1/fd/1",
         "cannot write the chart to /proc/1/fd/1: it is a procfs link to what a process has open, which is not"
         " followed"},
        {"/proc/1/cwd",
         "cannot write the chart to /proc/1/cwd: it is a procfs link to what a process has open, which is not"
         " followed"},
        {"/proc/1/root/nowhere/chart.png",
         "cannot write the chart to /proc/1/root/nowhere/chart.png: /proc/1/root is a procfs link to what a process"
         " has open, which is not followed"},
    };
    for (const auto& c : cases) {
        const tool_result result = run_tool(tool, {"-o", c.output, "--format", "png"}, plain_environment, fixture());
        EXPECT_EQ(result.exit_code, 1) << c.output;
        EXPECT_EQ(result.err, "plot-capital: " + std::string(c.message) + "\n");
        EXPECT_EQ(result.out, "");
    }
}

// A standard input closed at start stays closed to the chart as any closed descriptor is: the
// chart is refused, never thrown away.
TEST_F(PlotCapital, AClosedStandardInputCannotTakeTheChart) {
    for (const char* output : {"/dev/fd/0", "/dev/stdin"}) {
        SCOPED_TRACE(output);
        const tool_result result =
            run_tool("/bin/sh", {"-c", "exec \"$0\" \"$@\" <&-", tool, "-o", output, "--format", "png", fixture_path()},
                     plain_environment, "");
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err,
                  "plot-capital: cannot write the chart to " + std::string(output) + ": Bad file descriptor\n");
        EXPECT_EQ(result.out, "");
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

// A link to a regular file stands for that file: the chart replaces it in its own directory
// and the link stays. Any other link is refused and left as it was.
TEST_F(PlotCapital, ALinkStandsForTheFileItPointsTo) {
    fs::create_directories(directory / "links");
    fs::create_directories(directory / "files");
    fs::create_directories(directory / "folder");
    fs::create_directories(directory / "devices");
    std::ofstream{directory / "files" / "old.png"} << "an older chart";
    // A chain of 40 links, c1 to c40, the last to the file: with the link named, the kernel's
    // 40 links are followed from c2 and one too many from c1.
    fs::create_directories(directory / "chain");
    const auto chain_link = [](int i) { return std::string(1, 'c').append(std::to_string(i)); };
    for (int i = 1; i < 40; ++i) {
        fs::create_symlink(chain_link(i + 1), directory / "chain" / chain_link(i));
    }
    fs::create_symlink("../files/old.png", directory / "chain" / "c40");
    // A device of the test's own, never the system's /dev/null: a tool that wrongly replaced
    // what the link leads to would replace only this one. Without the right to make a device
    // node, a FIFO is the thing that is not a regular file.
    const fs::path device = directory / "devices" / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(mkfifo(device.c_str(), 0666), 0);
    }
    const struct {
        const char* name;
        const char* points_to;
        const char* message;  // empty: the chart replaces files/old.png
    } cases[] = {
        {"to-file", "../files/old.png", ""},
        {"to-link", "to-file", ""},
        {"to-absolute", "", ""},  // the file's absolute path
        {"dangling", "../files/missing.png", "it is a link that points nowhere"},
        {"dangling-folder", "../missing/old.png", "it is a link that points nowhere"},
        {"chain-40", "../chain/c2", ""},
        {"chain-41", "../chain/c1", "Too many levels of symbolic links"},
        {"to-folder", "../folder", "it is a link to a directory"},
        {"to-folder-slash", "../folder/", "it is a link to a directory"},
        {"to-null", "../devices/null", "it is a link to something that is not a regular file"},
        {"loop", "loop", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = directory / "links" / c.name;
        const std::string points_to = *c.points_to ? c.points_to : (directory / "files" / "old.png").string();
        fs::create_symlink(points_to, link);
        // Named without an extension, as a link may be: the format is asked for.
        const tool_result result =
            run_tool(tool, {"-o", link.string(), "--format", "png"}, plain_environment, fixture());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), points_to);
        if (*c.message) {
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " + link.string() + ": " + c.message + "\n");
            EXPECT_EQ(contents_of(directory / "files" / "old.png"), "an older chart");
        } else {
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(directory / "files" / "old.png")));
            std::ofstream{directory / "files" / "old.png"} << "an older chart";
        }
        EXPECT_EQ(files_in(directory / "files"), std::vector<std::string>{"old.png"});
        EXPECT_TRUE(fs::is_empty(directory / "folder"));
        EXPECT_FALSE(fs::is_regular_file(device));
    }
    EXPECT_EQ(files_in(directory / "links"),
              (std::vector<std::string>{"chain-40", "chain-41", "dangling", "dangling-folder", "loop", "to-absolute",
                                        "to-file", "to-folder", "to-folder-slash", "to-link", "to-null"}));
}

TEST_F(PlotCapital, TheInputIsNeverTheOutput) {
    const fs::path input = directory / "run.txt";
    std::ofstream{input} << fixture();
    fs::create_symlink("run.txt", directory / "link.txt");
    fs::create_hard_link(input, directory / "hard.txt");
    const int appending = open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    const struct {
        std::string output;
        std::string input;
        int output_fd;  // the tool's standard output, when not the usual file
        std::string shown;
    } cases[] = {
        {input.string(), input.string(), -1, input.string()},
        {(directory / "link.txt").string(), input.string(), -1, (directory / "link.txt").string()},
        {input.string(), (directory / "link.txt").string(), -1, input.string()},
        {(directory / "hard.txt").string(), input.string(), -1, (directory / "hard.txt").string()},
        {"-", input.string(), appending, "standard output"},
        {"/dev/stdout", input.string(), appending, "/dev/stdout"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> arguments{"-o", c.output, "--format", "png", c.input};
        const tool_result result = c.output_fd < 0 ? run_tool(tool, arguments, plain_environment, "")
                                                   : run_tool(tool, arguments, plain_environment, "", c.output_fd);
        EXPECT_EQ(result.exit_code, 1) << c.output << " " << c.input;
        EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " + c.shown + ": it is the input\n");
        EXPECT_EQ(contents_of(input), fixture()) << c.output << " " << c.input;
    }
    close(appending);
    EXPECT_EQ(files_in(directory), (std::vector<std::string>{"hard.txt", "link.txt", "run.txt"}));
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

// Runs the tool on an input that never ends, as `martingale | plot-capital` is, and returns
// its result once it has ended by itself: a target it cannot reach must end it at once.
std::optional<tool_result> run_on_endless_input(const std::string& program, const std::vector<std::string>& arguments) {
    martingale::pipe_ends input;
    const captured err;
    child_process running{program, arguments, plain_environment, STDOUT_FILENO, err.fd(), input.read};
    const std::optional<int> status = running.wait_for(child_process::patience);
    std::optional<tool_result> result;
    if (status) {
        result = tool_result{WIFEXITED(*status) ? WEXITSTATUS(*status) : -1, "", err.text()};
    } else {
        running.stop(SIGKILL);
    }
    return result;
}

TEST_F(PlotCapital, ATargetThatCannotBeWrittenFailsBeforeTheInputIsRead) {
    const bool root = geteuid() == 0;
    fs::create_directory(directory / "sticky");
    fs::permissions(directory, fs::perms{0711});
    fs::permissions(directory / "sticky", fs::perms{01777});
    std::ofstream{directory / "sticky" / "roots.png"} << "root's chart";
    const std::string long_name = (directory / (std::string(300, 'n') + ".png")).string();
    const std::string missing = (directory / "missing" / "chart.png").string();
    const struct {
        const char* name;
        bool as_nobody;
        std::string output;
        std::string message;
    } cases[] = {
        // A name too long to show whole is cut, with its length.
        {"name too long", false, long_name,
         "cannot write the chart to \"" + long_name.substr(0, 200) + "\"... (" + std::to_string(long_name.size()) +
             " bytes): File name too long"},
        {"no directory", false, missing,
         "cannot write a chart in " + (directory / "missing").string() + ": No such file or directory"},
        {"another's file in a sticky directory", true, (directory / "sticky" / "roots.png").string(),
         "cannot write the chart to " + (directory / "sticky" / "roots.png").string() +
             ": it is a file of user root in a sticky directory of user root; only its owner, the directory's owner"
             " or root may replace it"},
        {"a closed descriptor", false, "/dev/fd/9", "cannot write the chart to /dev/fd/9: Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.as_nobody && !root) {
            std::cout << "skipped (needs root to run as nobody): " << c.name << "\n";
            continue;
        }
        std::vector<std::string> arguments{"-o", c.output};
        std::string program = tool;
        if (c.as_nobody) {
            arguments.insert(arguments.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", tool});
            program = "/usr/bin/setpriv";
        }
        const std::optional<tool_result> result = run_on_endless_input(program, arguments);
        ASSERT_TRUE(result) << "still reading its input";
        EXPECT_EQ(result->exit_code, 1);
        EXPECT_EQ(result->err, "plot-capital: " + c.message + "\n");
    }
    EXPECT_EQ(contents_of(directory / "sticky" / "roots.png"), "root's chart");
    EXPECT_EQ(files_in(directory / "sticky"), std::vector<std::string>{"roots.png"});
}

// A directory "sticky" in `directory`, writable by all with the sticky bit, as /tmp is, in a
// directory that others may pass through but not read.
fs::path sticky_directory_in(const fs::path& directory) {
    const fs::path sticky = directory / "sticky";
    fs::create_directory(sticky);
    fs::permissions(directory, fs::perms{0711});
    fs::permissions(sticky, fs::perms{01777});
    return sticky;
}

// In a sticky directory the file's owner may replace it; who that is, is the effective user,
// not the real one (the two differ in a program started set-user-ID). Refused, the target is
// refused before the input is read: no summary comes.
TEST_F(PlotCapital, InAStickyDirectoryTheOwnerMayReplaceTheFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as nobody";
    }
    const fs::path sticky = sticky_directory_in(directory);
    const struct {
        const char* name;
        uid_t file_owner;
        uid_t directory_owner;
        std::vector<std::string> users;
        bool replaced;
        fs::perms mode = fs::perms{01777};
    } cases[] = {
        {"nobody's file, as nobody", 65534, 0, {"--reuid=nobody", "--regid=nogroup"}, true},
        {"root's file, as nobody", 0, 0, {"--reuid=nobody", "--regid=nogroup"}, false},
        // Without the sticky bit anyone who may write to the directory may replace its files.
        {"root's file in a directory open to all, not sticky, as nobody",
         0,
         0,
         {"--reuid=nobody", "--regid=nogroup"},
         true,
         fs::perms{0777}},
        {"root's file, as nobody with root the real user",
         0,
         0,
         {"--ruid=0", "--euid=nobody", "--regid=nogroup"},
         false},
        {"root's file, as nobody, the directory's owner", 0, 65534, {"--reuid=nobody", "--regid=nogroup"}, true},
        {"nobody's file in nobody's directory, as root", 65534, 65534, {"--reuid=0", "--regid=0"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chown(sticky.c_str(), c.directory_owner, 0), 0);
        fs::permissions(sticky, c.mode);
        const fs::path target = sticky / "chart.png";
        std::ofstream{target} << "an older chart";
        ASSERT_EQ(chown(target.c_str(), c.file_owner, 65534), 0);
        std::vector<std::string> arguments = c.users;
        arguments.insert(arguments.end(), {"--clear-groups", tool, "-o", target.string()});
        const tool_result result = run_tool("/usr/bin/setpriv", arguments, plain_environment, fixture());
        if (c.replaced) {
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(target)));
        } else {
            EXPECT_EQ(result.exit_code, 1);
            // Its first line: LeakSanitizer, which cannot trace a process whose real and
            // effective users differ, adds its own complaint after it.
            EXPECT_TRUE(result.err.starts_with("plot-capital: cannot write the chart to " + target.string() +
                                               ": it is a file of user root in a sticky directory of user root; only"
                                               " its owner, the directory's owner or root may replace it\n"))
                << result.err;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(contents_of(target), "an older chart");
        }
        EXPECT_EQ(files_in(sticky), std::vector<std::string>{"chart.png"});
        fs::remove(target);
    }
}

// The target as it is once the chart is made decides, not as it was when the input began: in
// a sticky directory the kernel refuses to replace a file of another user that took the
// chart's name meanwhile, and the message says whose file it is, as for one there from the
// start; a file whose mode was narrowed meanwhile keeps the narrower mode. Nothing is left
// beside the file.
TEST_F(PlotCapital, TheTargetAsItIsWhenTheChartIsMadeDecides) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as nobody";
    }
    const fs::path sticky = sticky_directory_in(directory);
    const fs::path target = sticky / "chart.png";
    const struct {
        const char* name;
        bool nobodys_file_at_start;  // else none
        std::function<void()> change;
        const char* refusal;  // after the target's name; nullptr: the chart replaces the file
        fs::perms mode;       // the chart's, when it replaces the file
    } cases[] = {
        {"another user's file takes the name", false, [&] { std::ofstream{target} << "root's file"; },
         ": it is a file of user root in a sticky directory of user root; only its owner, the directory's owner or"
         " root may replace it\n",
         fs::perms{}},
        {"the file's mode is narrowed", true, [&] { fs::permissions(target, fs::perms{0600}); }, nullptr,
         fs::perms{0600}},
    };
    const std::string lines = fixture();
    const std::size_t first = lines.find('\n') + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.nobodys_file_at_start) {
            std::ofstream{target} << "nobody's file";
            fs::permissions(target, fs::perms{0644});
            ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
        }
        martingale::pipe_ends input;
        const captured out;
        const captured err;
        child_process running{
            "/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", tool, "-o", target.string()},
            plain_environment,  out.fd(),
            err.fd(),           input.read};
        // Once the first line is read, the target has been checked.
        ASSERT_EQ(write(input.write, lines.data(), first), static_cast<ssize_t>(first));
        const auto deadline = std::chrono::steady_clock::now() + child_process::patience;
        for (int unread = 1; ioctl(input.read, FIONREAD, &unread) == 0 && unread > 0;) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first line was never read";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        c.change();
        const std::string rest = lines.substr(first);
        ASSERT_EQ(write(input.write, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        input.close_write();
        const std::optional<int> status = running.wait_for(child_process::patience);
        ASSERT_TRUE(status);
        if (c.refusal != nullptr) {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << martingale::describe_wait_status(*status);
            EXPECT_TRUE(
                err.text().starts_with("plot-capital: cannot write the chart to " + target.string() + c.refusal))
                << err.text();
            EXPECT_EQ(contents_of(target), "root's file");
        } else {
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << err.text();
            EXPECT_TRUE(is_whole_png(contents_of(target)));
            EXPECT_EQ(fs::status(target).permissions(), c.mode);
        }
        EXPECT_EQ(files_in(sticky), std::vector<std::string>{"chart.png"});
        fs::remove(target);
    }
}

// In a sticky directory that anyone may write to, as /tmp, another user's link may point at
// any file of the tool's user: it is followed only when it is the user's own or the
// directory owner's, whatever the system's own setting for the links it follows, and refused
// before the input is read. Every link on the way is held to the rule.
constexpr const char* link_refusal =
    " is a link of user nobody in a sticky directory of user root that anyone may write to; only your own links and"
    " the directory owner's are followed there\n";

TEST_F(PlotCapital, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another user";
    }
    const fs::path victim = directory / "thesis.png";
    const fs::path shared = directory / "shared";
    const struct {
        const char* name;
        fs::perms mode;
        uid_t directory_owner;
        uid_t link_owner;
        bool through_own_link;  // the output is root's own link to the planted one
        bool to_folder;         // the planted link is to the victim's folder, the output in it
        bool followed;
    } cases[] = {
        {"nobody's link in root's sticky directory open to all", fs::perms{01777}, 0, 65534, false, false, false},
        {"nobody's link, reached through root's own", fs::perms{01777}, 0, 65534, true, false, false},
        {"root's own link", fs::perms{01777}, 0, 0, false, false, true},
        {"nobody's link in nobody's sticky directory", fs::perms{01777}, 65534, 65534, false, false, true},
        {"nobody's link in a directory open to all, not sticky", fs::perms{0777}, 0, 65534, false, false, true},
        {"nobody's link in a sticky directory open to its group", fs::perms{01775}, 0, 65534, false, false, true},
        {"nobody's link to a folder on the way", fs::perms{01777}, 0, 65534, false, true, false},
        {"nobody's link to a folder, reached through root's own", fs::perms{01777}, 0, 65534, true, true, false},
        {"nobody's link to a folder in nobody's sticky directory", fs::perms{01777}, 65534, 65534, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(shared);
        fs::permissions(shared, c.mode);
        ASSERT_EQ(chown(shared.c_str(), c.directory_owner, 0), 0);
        std::ofstream{victim} << "the victim's thesis";
        const fs::path planted = shared / (c.to_folder ? "reports" : "report.png");
        fs::create_symlink(c.to_folder ? directory : victim, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.link_owner, 65534), 0);
        fs::path output = c.to_folder ? planted / victim.filename() : planted;
        if (c.through_own_link) {
            fs::create_symlink(output.lexically_relative(shared), shared / "mine.png");
            output = shared / "mine.png";
        }
        if (c.followed) {
            const tool_result result = run_tool(tool, {"-o", output.string()}, plain_environment, fixture());
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(victim)));
        } else {
            const std::optional<tool_result> result = run_on_endless_input(tool, {"-o", output.string()});
            ASSERT_TRUE(result) << "still reading its input";
            EXPECT_EQ(result->exit_code, 1);
            EXPECT_EQ(result->err, "plot-capital: cannot write the chart to " + output.string() + ": " +
                                       (c.to_folder || c.through_own_link ? planted.string() : "it") + link_refusal);
            EXPECT_EQ(contents_of(victim), "the victim's thesis");
        }
        EXPECT_TRUE(fs::is_symlink(planted));
        fs::remove_all(shared);
    }
}

// Another user's link in a sticky directory open to all is refused wherever the walk meets
// it: reached through the user's own links from outside that directory, through a link to
// such a link, and with "..", "." or a slash at the end of a link's text. Only a link of the
// directory's owner is followed there.
TEST_F(PlotCapital, AnotherUsersLinkIsRefusedWhereverTheWalkMeetsIt) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a link another user";
    }
    const fs::path shared = directory / "shared";
    const fs::path victims = directory / "victims";
    const fs::path victim = victims / "thesis.png";
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> own_links;  // root's own, in the test's folder
        const char* output;                                          // in the test's folder
        const char* refused_link;  // as the message shows it, after the folder; nullptr: followed
        uid_t planted_owner;
    } cases[] = {
        {"through one's own link", {{"mylink", "shared/reports"}}, "mylink/thesis.png", "/shared/reports", 65534},
        {"through a link to such a link",
         {{"mylink", "other"}, {"other", "shared/reports"}},
         "mylink/thesis.png",
         "/shared/reports",
         65534},
        {"a link's text ending in a slash",
         {{"mylink", "shared/reports/"}},
         "mylink/thesis.png",
         "/shared/reports",
         65534},
        {"a link's text with dots", {{"mylink", "./shared/./reports"}}, "mylink/thesis.png", "/shared/reports", 65534},
        {"a link's text going up",
         {{"mylink", "victims/../shared/reports"}},
         "mylink/thesis.png",
         "/victims/../shared/reports",
         65534},
        {"one's own link to the sticky directory",
         {{"mylink", "shared"}},
         "mylink/reports/thesis.png",
         "/shared/reports",
         65534},
        {"the output going up after the link",
         {{"mylink", "shared/reports"}},
         "mylink/../victims/thesis.png",
         "/shared/reports",
         65534},
        {"the directory owner's link, through one's own",
         {{"mylink", "shared/reports"}},
         "mylink/thesis.png",
         nullptr,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(shared);
        fs::permissions(shared, fs::perms{01777});
        fs::create_directory(victims);
        std::ofstream{victim} << "the victim's thesis";
        const fs::path planted = shared / "reports";
        fs::create_symlink(victims, planted);
        ASSERT_EQ(lchown(planted.c_str(), c.planted_owner, 65534), 0);
        for (const auto& [name, points_to] : c.own_links) {
            fs::create_symlink(points_to, directory / name);
        }
        const std::string output = (directory / c.output).string();
        if (c.refused_link == nullptr) {
            const tool_result result = run_tool(tool, {"-o", output}, plain_environment, fixture());
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(victim)));
        } else {
            const std::optional<tool_result> result = run_on_endless_input(tool, {"-o", output});
            ASSERT_TRUE(result) << "still reading its input";
            EXPECT_EQ(result->exit_code, 1);
            EXPECT_EQ(result->err, "plot-capital: cannot write the chart to " + output + ": " + directory.string() +
                                       c.refused_link + link_refusal);
            EXPECT_EQ(contents_of(victim), "the victim's thesis");
        }
        EXPECT_EQ(files_in(victims), std::vector<std::string>{"thesis.png"});
        for (const auto& [name, points_to] : c.own_links) {
            fs::remove(directory / name);
        }
        fs::remove_all(shared);
        fs::remove_all(victims);
    }
}

// A descriptor's name that the walk reaches through a link is the descriptor, as the same
// name given itself is: the chart is written into descriptor 3, here a file, which keeps its
// inode (a hard link to it sees the chart), and no file is replaced.
TEST_F(PlotCapital, ADescriptorReachedThroughALinkIsTheDescriptor) {
    const struct {
        const char* points_to;
        const char* output;  // L is the link, in the test's folder
    } cases[] = {
        {"/proc/self/fd", "L/3"}, {"/proc/self", "L/fd/3"},
        {"/proc", "L/self/fd/3"}, {"/proc/thread-self/fd", "L/3"},
        {"/proc/self/fd/3", "L"}, {"/proc/self/fd", "L/../fd/./3"},
        {"/dev/fd", "L/3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output + std::string(" with L -> ") + c.points_to);
        if (std::string(c.points_to).starts_with("/dev/") && !fs::exists(c.points_to)) {
            std::cout << "skipped (the system has no " << c.points_to << ")\n";
            continue;
        }
        fs::create_symlink(c.points_to, directory / "L");
        std::ofstream{directory / "behind.png"} << "the file behind the descriptor";
        fs::create_hard_link(directory / "behind.png", directory / "hard.png");
        const std::string script = "cd \"$2\" && \"$0\" --format png -o " + std::string(c.output) +
                                   " \"$1\" 3>\"$2/behind.png\" >/dev/null 2>\"$2/summary.txt\"; echo $?";
        const tool_result result = run_tool(
            "/bin/sh", {"-c", script, tool, fixture_path().string(), directory.string()}, plain_environment, "");
        EXPECT_EQ(result.out, "0\n") << contents_of(directory / "summary.txt");
        EXPECT_TRUE(fs::equivalent(directory / "behind.png", directory / "hard.png"));
        EXPECT_TRUE(is_whole_png(contents_of(directory / "hard.png")));
        EXPECT_TRUE(fs::is_symlink(directory / "L"));
        EXPECT_EQ(files_in(directory), (std::vector<std::string>{"L", "behind.png", "hard.png", "summary.txt"}));
        for (const char* name : {"L", "behind.png", "hard.png", "summary.txt"}) {
            fs::remove(directory / name);
        }
    }
}

// A chart is no program: a replaced file's set-user-ID, set-group-ID and sticky bits are not
// kept, its permission bits are.
TEST_F(PlotCapital, AReplacedFileLosesItsSetIdAndStickyBits) {
    const struct {
        fs::perms before;
        fs::perms after;
    } cases[] = {
        {fs::perms{04755}, fs::perms{0755}},
        {fs::perms{02755}, fs::perms{0755}},
        {fs::perms{01644}, fs::perms{0644}},
        {fs::perms{07640}, fs::perms{0640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.before));
        std::ofstream{chart} << "an older chart";
        fs::permissions(chart, c.before);
        ASSERT_EQ(fs::status(chart).permissions(), c.before);
        const tool_result result = run(fixture());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(fs::status(chart).permissions(), c.after);
        EXPECT_TRUE(is_whole_png(contents_of(chart)));
        fs::remove(chart);
    }
}

// A drop box, a directory its users may write to and search but not read (mode 0333), takes
// a new chart or a new one over the old: naming a file there needs no right to read it.
TEST_F(PlotCapital, ADropBoxTakesTheChart) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run as nobody, who may not read the drop box";
    }
    const fs::path box = directory / "box";
    fs::create_directory(box);
    fs::permissions(directory, fs::perms{0711});
    ASSERT_EQ(chown(box.c_str(), 65534, 65534), 0);
    fs::permissions(box, fs::perms{0333});
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over the old chart" : "a new chart");
        const tool_result result =
            run_tool("/usr/bin/setpriv",
                     {"--reuid=nobody", "--regid=nogroup", "--clear-groups", tool, "-o", (box / "chart.png").string()},
                     plain_environment, fixture());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(is_whole_png(contents_of(box / "chart.png")));
        EXPECT_EQ(files_in(box), std::vector<std::string>{"chart.png"});
    }
}

// A replaced file keeps its permission bits, owner and group; a hard link to it keeps the
// older chart. A user who may not give the file its owner still gives it its group, where
// the user is in it.
TEST_F(PlotCapital, AReplacedFileKeepsItsModeAndOwner) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the old file another owner";
    }
    const struct {
        fs::perms mode;
        uid_t owner;
        gid_t group;
    } cases[] = {{fs::perms{0600}, 65534, 65534}, {fs::perms{0640}, 0, 65534}, {fs::perms{0604}, 65534, 0}};
    for (const auto& c : cases) {
        std::ofstream{chart} << "an older chart";
        fs::permissions(chart, c.mode);
        ASSERT_EQ(chown(chart.c_str(), c.owner, c.group), 0);
        fs::create_hard_link(chart, directory / "hard.png");
        const tool_result result = run(fixture());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        struct stat status {};
        ASSERT_EQ(stat(chart.c_str(), &status), 0);
        EXPECT_EQ(fs::status(chart).permissions(), c.mode);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_TRUE(is_whole_png(contents_of(chart)));
        EXPECT_EQ(contents_of(directory / "hard.png"), "an older chart");
        fs::remove(chart);
        fs::remove(directory / "hard.png");
    }

    // nobody, in group 100 as well as its own, replaces root's file of group 100 in its own
    // directory.
    const fs::path own = directory / "nobodys";
    fs::create_directory(own);
    fs::permissions(directory, fs::perms{0711});
    ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
    std::ofstream{own / "chart.png"} << "root's chart";
    fs::permissions(own / "chart.png", fs::perms{0664});
    ASSERT_EQ(chown((own / "chart.png").c_str(), 0, 100), 0);
    const tool_result result =
        run_tool("/usr/bin/setpriv",
                 {"--reuid=nobody", "--regid=nogroup", "--groups=100", tool, "-o", (own / "chart.png").string()},
                 plain_environment, fixture());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(stat((own / "chart.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 100u);
    EXPECT_EQ(fs::status(own / "chart.png").permissions(), fs::perms{0664});
}

// A file bind-mounted onto the target's name, as a container's single-file volume: no
// rename can replace it, so the chart is written into it. A read-only one fails at once.
TEST_F(PlotCapital, ABindMountedFileIsWrittenInPlace) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const std::string script =
        "mkdir \"$3/m\" \"$3/tmp\" && mount -t tmpfs tmpfs \"$3/m\" &&"
        " yes 'an older chart, longer than the new one' | head -c 300000 > \"$3/m/volume\" &&"
        " echo old > \"$3/m/chart.png\" && mount --bind \"$3/m/volume\" \"$3/m/chart.png\" || exit 99\n"
        "TMPDIR=\"$3/tmp\" PATH=\"$3/bin:$PATH\" \"$1\" -o \"$3/m/chart.png\" \"$2\" >/dev/null\n"
        "echo \"status $?\"\n"
        "cp \"$3/m/volume\" \"$3/volume.png\"\n"
        "ls -A \"$3/m\" \"$3/tmp\" | tr '\\n' ' '\n"
        "mount -o remount,bind,ro \"$3/m/chart.png\" || exit 99\n"
        "\"$1\" -o \"$3/m/chart.png\" </dev/null\n"
        "echo \"status $?\"\n";
    // gnuplot, which lists the descriptors it was given, is given none on the file.
    fake_gnuplot(directory / "bin", "ls -l /proc/$$/fd > \"" + (directory / "descriptors.txt").string() +
                                        "\"; exec /usr/bin/gnuplot \"$@\"");
    const tool_result result = in_private_mounts(script, {"sh", tool, fixture_path().string(), directory.string()});
    EXPECT_EQ(result.out,
              "status 0\n" + directory.string() + "/m: chart.png volume  " + directory.string() + "/tmp: status 1\n");
    EXPECT_NE(contents_of(directory / "descriptors.txt").find("gnuplot"), std::string::npos);
    EXPECT_EQ(contents_of(directory / "descriptors.txt").find("/m/"), std::string::npos)
        << contents_of(directory / "descriptors.txt");
    EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " + directory.string() +
                              "/m/chart.png: Read-only file system\n");
    EXPECT_TRUE(is_whole_png(contents_of(directory / "volume.png")));
}

// A chart written in place whose sync fails is reported, as a replaced file's is: the chart
// is not on disk. The faults are the tool's alone, given it inside the private mounts.
TEST_F(PlotCapital, AFailedSyncOfAChartWrittenInPlaceIsReported) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const std::string script =
        "mkdir \"$3/m\" && mount -t tmpfs tmpfs \"$3/m\" && echo old > \"$3/m/volume\" &&"
        " echo old > \"$3/m/chart.png\" && mount --bind \"$3/m/volume\" \"$3/m/chart.png\" || exit 99\n"
        "env \"$4\" \"$5\" \"$6\" \"$7\" \"$1\" -o \"$3/m/chart.png\" \"$2\" >/dev/null\n"
        "echo \"status $?\"\n";
    std::vector<std::string> arguments{"sh", tool, fixture_path().string(), directory.string()};
    for (const std::string& setting : with_faults("fsync")) {
        arguments.push_back(setting);
    }
    ASSERT_EQ(arguments.size(), 8u);
    const tool_result result = in_private_mounts(script, arguments);
    EXPECT_EQ(result.out, "status 1\n");
    EXPECT_EQ(result.err,
              "plot-capital: cannot write the chart to " + directory.string() + "/m/chart.png: Input/output error\n");
}

}  // namespace
}  // namespace plot_capital
