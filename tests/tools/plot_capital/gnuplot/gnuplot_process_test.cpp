// The built tool and the gnuplot it starts: start-up files gnuplot must not read, the signals
// it starts with, its scratch file, what is kept of its complaints (in pieces too), a gnuplot
// that hangs or is killed, the file size limit and a full disk. A private mount namespace
// (unshare -m, as root) stands in for a system's own gnuplotrc and for a small or full file
// system.
#include "plot_capital/gnuplot/gnuplot_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "plot_capital/chart_file/chart_file.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;
using martingale::child_process;
using martingale::describe_wait_status;

// Whether process `pid` has ended (gone, or a zombie nobody has reaped yet).
bool ended(pid_t pid) {
    std::ifstream stat{"/proc/" + std::to_string(pid) + "/stat"};
    std::string text;
    if (!std::getline(stat, text)) {
        return true;
    }
    const auto state = text.rfind(") ");
    return state != std::string::npos && (text[state + 2] == 'Z' || text[state + 2] == 'X');
}

pid_t pid_in(const fs::path& file) {
    pid_t pid = 0;
    std::ifstream{file} >> pid;
    return pid;
}

// Ends a process the test's fake gnuplot left, if it named one.
void end_left_process(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
    }
}

TEST_F(PlotCapital, GnuplotReadsNoStartUpFile) {
    const fs::path home = directory / "home";
    fs::create_directory(home);
    const fs::path touched = directory / "touched";
    const fs::path elsewhere = directory / "elsewhere.png";
    const std::string hostile = "system(\"touch " + touched.string() + "\")\nset output \"" + elsewhere.string() +
                                "\"\nset logscale y\nprint \"start-up file read\"\n";
    std::ofstream{home / ".gnuplot"} << hostile;
    std::vector<std::string> environment = plain_environment;
    environment.push_back("HOME=" + home.string());
    const tool_result from_home = run(fixture(), {}, environment);
    EXPECT_EQ(from_home.exit_code, 0) << from_home.err;
    EXPECT_EQ(from_home.err, "");
    EXPECT_EQ(png_size(chart), (std::pair<unsigned, unsigned>{1200, 900}));
    EXPECT_FALSE(fs::exists(touched));
    EXPECT_FALSE(fs::exists(elsewhere));
    fs::remove(chart);

    // The system's own start-up file, replaced in a private mount namespace.
    fs::path system_rc;
    std::error_code absent;
    for (const auto& version : fs::directory_iterator("/usr/share/gnuplot/gnuplot", absent)) {
        if (fs::exists(version.path() / "gnuplotrc")) {
            system_rc = version.path() / "gnuplotrc";
        }
    }
    if (system_rc.empty() || !private_mounts_allowed()) {
        GTEST_SKIP() << "the system's gnuplotrc is replaced only as root, in a mount namespace of its own";
    }
    const fs::path rc = directory / "gnuplotrc";
    std::ofstream{rc} << hostile;
    const tool_result from_system =
        in_private_mounts("mount --bind \"$1\" \"$2\" && shift 2 && exec \"$0\" \"$@\"",
                          {tool, rc.string(), system_rc.string(), "-o", chart.string()}, plain_environment, fixture());
    EXPECT_EQ(from_system.exit_code, 0) << from_system.err;
    EXPECT_EQ(from_system.err, "");
    EXPECT_EQ(png_size(chart), (std::pair<unsigned, unsigned>{1200, 900}));
    EXPECT_FALSE(fs::exists(elsewhere));
}

// gnuplot starts with SIGPIPE and SIGXFSZ as the tool was started with them, not as the tool
// sets them for itself (both ignored): the fake gnuplot gives its mask of ignored signals.
TEST_F(PlotCapital, GnuplotStartsWithTheSignalActionsTheToolWasStartedWith) {
    const std::string path =
        fake_gnuplot(directory / "bin", "cat >/dev/null; sed -n 's/^SigIgn:\\t*//p' /proc/$$/status >&2; exit 1");
    const auto bit = [](int signal) { return std::uint64_t{1} << (signal - 1); };
    const struct {
        const char* name;
        std::string command;
        std::uint64_t ignored;
    } cases[] = {
        {"none ignored", "exec \"$0\" \"$@\"", 0},
        {"SIGXFSZ ignored", "trap '' XFSZ && exec \"$0\" \"$@\"", bit(SIGXFSZ)},
        {"SIGPIPE ignored", "trap '' PIPE && exec \"$0\" \"$@\"", bit(SIGPIPE)},
        {"both ignored", "trap '' PIPE XFSZ && exec \"$0\" \"$@\"", bit(SIGPIPE) | bit(SIGXFSZ)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tool_result result =
            run_tool("/bin/sh", {"-c", c.command, tool, "-o", chart.string()}, {path}, fixture());
        EXPECT_EQ(result.exit_code, 1);
        const std::string start = "plot-capital: gnuplot failed (exit status 1): ";
        ASSERT_EQ(result.err.substr(0, start.size()), start);
        const std::uint64_t mask = std::stoull(result.err.substr(start.size()), nullptr, 16);
        EXPECT_EQ(mask & (bit(SIGPIPE) | bit(SIGXFSZ)), c.ignored) << result.err;
    }
}

// The tool blocks its ending signals only for the instant it starts gnuplot; gnuplot itself
// starts with none blocked, as the tool was started, so that a signal sent to it acts. The
// fake gnuplot is a perl script: sh would clear the mask it was given.
TEST_F(PlotCapital, GnuplotStartsWithNoSignalBlocked) {
    const fs::path bin = directory / "bin";
    fs::create_directory(bin);
    std::ofstream{bin / "gnuplot"} << "#!/usr/bin/perl\n"
                                      "my $probe = <STDIN>;\n"
                                      "print STDERR \"plot-capital: gnuplot answers\\n\";\n"
                                      "1 while <STDIN>;\n"
                                      "open my $status, '<', '/proc/self/status' or die;\n"
                                      "while (<$status>) { print STDERR \"$1\\n\" if /^SigBlk:\\t(\\w+)/ }\n"
                                      "exit 1;\n";
    fs::permissions(bin / "gnuplot", fs::perms::owner_all);
    const tool_result result = run(fixture(), {}, {"PATH=" + bin.string() + ":/usr/bin:/bin"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed (exit status 1): 0000000000000000\n");
}

// gnuplot's data, and the chart for a descriptor, go to a private file in TMPDIR that nothing
// leaves behind: an unnamed one, or, where TMPDIR's file system makes no unnamed files, one
// made under a name nobody can guess and removed before gnuplot starts. The fake gnuplot
// names the file on the descriptor it is given it on: 3 for the data, its standard output
// for the chart.
TEST_F(PlotCapital, ScratchFilesAreInTmpdirAndLeaveNothing) {
    const fs::path scratch = directory / "scratch";
    fs::create_directory(scratch);
    const struct {
        const char* name;
        int gnuplot_fd;
        std::vector<std::string> arguments;
        std::string faults;
        std::string start;
    } cases[] = {
        {"gnuplot's data, unnamed", 3, {"-o", chart.string()}, "", scratch.string() + "/"},
        {"gnuplot's data, named and removed",
         3,
         {"-o", chart.string()},
         "tmpfile",
         scratch.string() + "/.plot-capital-"},
        {"a descriptor's chart", STDOUT_FILENO, {"-o", "-"}, "", scratch.string() + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment = c.faults.empty() ? plain_environment : with_faults(c.faults);
        environment[0] = fake_gnuplot(directory / "bin", "cat >/dev/null; exec 4>&" + std::to_string(c.gnuplot_fd) +
                                                             "; readlink /proc/self/fd/4 >&2; exit 1");
        environment.push_back("TMPDIR=" + scratch.string());
        const tool_result result = run_tool(tool, c.arguments, environment, fixture());
        EXPECT_EQ(result.exit_code, 1);
        const std::string start = "plot-capital: gnuplot failed (exit status 1): " + c.start;
        EXPECT_TRUE(result.err.starts_with(start)) << result.err;
        EXPECT_TRUE(result.err.ends_with(" (deleted)\n")) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(fs::is_empty(scratch));
    }
}

// A scratch folder that is missing, or full, is known at the start: the tool does not wait for
// the end of its input to say so.
TEST_F(PlotCapital, AScratchFolderWithNoRoomFailsBeforeTheInputEnds) {
    const fs::path absent = directory / "absent";
    const fs::path full = directory / "full";
    fs::create_directory(full);
    const struct {
        const char* name;
        std::string command;
        fs::path scratch;
        std::string output;
        std::string reason;
        bool needs_unshare;
    } cases[] = {
        {"missing", "exec \"$0\" \"$@\"", absent, chart.string(), "No such file or directory", false},
        // A descriptor's chart is made there too, and that is the first file to fail.
        {"missing, for a descriptor's chart", "exec \"$0\" \"$@\"", absent, "-", "No such file or directory", false},
        {"full",
         "mount -t tmpfs -o size=256k none \"$TMPDIR\" && head -c 262144 /dev/zero > \"$TMPDIR/fill\"; exec \"$0\" "
         "\"$@\"",
         full, chart.string(), "No space left on device", true},
        // Room for a descriptor's chart, made there first, but not for gnuplot's data as well.
        {"room for the chart alone",
         "mount -t tmpfs -o size=" + std::to_string((row_of(chart_format::png).largest_chart + (64 << 10)) >> 10) +
             "k none \"$TMPDIR\" && exec \"$0\" \"$@\"",
         full, "-", "No space left on device", true},
    };
    const bool unshare = private_mounts_allowed();
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(nowhere, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_unshare && !unshare) {
            std::cout << "[  SKIPPED ] " << c.name << ": a full file system is made only as root\n";
            continue;
        }
        const std::vector<std::string> tool_and_output{tool, "-o", c.output};
        std::vector<std::string> arguments{"-c", c.command};
        arguments.insert(arguments.end(), tool_and_output.begin(), tool_and_output.end());
        if (c.needs_unshare) {
            arguments = private_mounts_arguments(c.command, tool_and_output);
        }
        martingale::pipe_ends input;  // never ends while the tool runs
        martingale::pipe_ends err;
        child_process running_tool{c.needs_unshare ? unshare_program : "/bin/sh",
                                   arguments,
                                   {"PATH=/usr/bin:/bin", "TMPDIR=" + c.scratch.string()},
                                   nowhere,
                                   err.write,
                                   input.read};
        err.close_write();
        const std::optional<int> status = running_tool.wait_for(child_process::patience);
        ASSERT_TRUE(status) << "still waiting for its input";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describe_wait_status(*status);
        char text[512] = {};
        const ssize_t n = read(err.read, text, sizeof text - 1);
        // The chart's file comes first: a descriptor's is made in the scratch folder too.
        const bool chart_first = c.output == "-" && c.scratch == absent;
        EXPECT_EQ(
            std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0),
            "plot-capital: " +
                std::string(chart_first ? "cannot write a chart in " : "cannot make a scratch file for gnuplot in ") +
                c.scratch.string() + ", the scratch folder TMPDIR names: " + c.reason + "\n");
    }
    close(nowhere);
    EXPECT_FALSE(fs::exists(chart));
    EXPECT_TRUE(fs::is_empty(full));
}

// While gnuplot draws a descriptor's chart, the room reserved for the chart is still held for
// it, and what gnuplot's data did not need is given back: on tmpfs, and on ext4 (a file system
// image on a loop device), which refuses to punch a hole past the largest file it can hold. The
// scratch folder's room is said before the tool starts, and by the fake gnuplot once it has
// read the whole script.
TEST_F(PlotCapital, WhileGnuplotDrawsTheChartsRoomIsHeldAndTheRestGivenBack) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const struct {
        const char* name;
        const char* mount;
    } cases[] = {
        {"tmpfs", "mount -t tmpfs -o size=16m none \"$3/tmp\""},
        {"ext4",
         "truncate -s 64m \"$3/ext4.img\" && mkfs.ext4 -q -F -m 0 \"$3/ext4.img\" &&"
         " mount -o loop \"$3/ext4.img\" \"$3/tmp\" && rmdir \"$3/tmp/lost+found\""},
    };
    // ext4 counts freed blocks free once its journal has committed them: sync first.
    fake_gnuplot(directory / "bin",
                 "cat >/dev/null; sync -f \"$TMPDIR\"; echo $(( $(stat -f -c '%a * %S' \"$TMPDIR\") )) >&2; exit 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "ext4" && !fs::exists("/usr/sbin/mkfs.ext4") && !fs::exists("/sbin/mkfs.ext4")) {
            std::cout << "[  SKIPPED ] ext4: mkfs.ext4 is missing (install e2fsprogs)\n";
            continue;
        }
        fs::create_directory(directory / "tmp");
        const std::string script = "PATH=\"$PATH:/usr/sbin:/sbin\" && " + std::string(c.mount) +
                                   " || exit 99\n"
                                   "echo $(( $(stat -f -c '%a * %S' \"$3/tmp\") ))\n"
                                   "TMPDIR=\"$3/tmp\" PATH=\"$3/bin:$PATH\" \"$1\" -o - \"$2\" >/dev/null\n";
        const tool_result result = in_private_mounts(script, {"sh", tool, fixture_path().string(), directory.string()});
        ASSERT_FALSE(result.out.empty()) << result.err;
        const std::size_t before = std::stoul(result.out);
        const std::string start = "plot-capital: gnuplot failed (exit status 1): ";
        ASSERT_TRUE(result.err.starts_with(start)) << result.err;
        const std::size_t free = std::stoul(result.err.substr(start.size()));
        // Gone: the chart's room and the data's few pages; the rest of the data's room is back.
        const std::size_t chart_room = row_of(chart_format::png).largest_chart;
        EXPECT_LE(free, before - chart_room);
        EXPECT_GE(free, before - chart_room - (std::size_t{64} << 10));
        fs::remove_all(directory / "tmp");
        fs::remove(directory / "ext4.img");
    }
}

// With PATH unset or empty gnuplot is looked for where the system keeps its programs, never
// in the current directory, where anyone may have left a program of that name; where it is
// not found, the message says where it was looked for.
TEST_F(PlotCapital, GnuplotIsLookedForInTheSystemsPathNeverTheCurrentDirectory) {
    fake_gnuplot(directory, "touch \"" + (directory / "planted-ran").string() + "\"; exit 1");
    const struct {
        const char* name;
        const char* path_setting;
        std::string message;  // empty: the chart is drawn
    } cases[] = {
        {"PATH unset", "unset PATH", ""},
        {"PATH empty", "export PATH=", ""},
        // An empty entry, or a relative one, would mean the current directory.
        {"PATH with an empty entry first", "export PATH=:/usr/bin:/bin", ""},
        {"PATH with an empty entry last", "export PATH=/usr/bin:/bin:", ""},
        {"PATH with an empty entry between", "export PATH=/nowhere::/usr/bin:/bin", ""},
        {"PATH with a relative entry", "export PATH=.:/usr/bin:/bin", ""},
        {"PATH of relative and empty entries alone", "export PATH=.::bin",
         "plot-capital: gnuplot is not installed (looked for in .::bin); on Debian or Ubuntu: sudo apt-get install "
         "gnuplot-nox\n"},
        {"PATH without gnuplot", "export PATH=/nonexistent:/nowhere",
         "plot-capital: gnuplot is not installed (looked for in /nonexistent:/nowhere); on Debian or Ubuntu: sudo "
         "apt-get install gnuplot-nox\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = "cd \"$1\" && " + std::string(c.path_setting) + " && exec \"$0\" -o chart.png";
        const tool_result result =
            run_tool("/bin/sh", {"-c", script, tool, directory.string()}, plain_environment, fixture());
        EXPECT_FALSE(fs::exists(directory / "planted-ran"));
        if (c.message.empty()) {
            EXPECT_EQ(result.exit_code, 0) << result.err;
            EXPECT_TRUE(is_whole_png(contents_of(chart)));
        } else {
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, c.message);
        }
        fs::remove(chart);
    }
}

// However much gnuplot complains, before its script or after, the tool keeps only the start,
// not in a file and not all in memory, and gives the first message. Once it has poured out
// its complaints the fake gnuplot notes the most memory the tool (its parent) has held.
TEST_F(PlotCapital, GnuplotsComplaintsAreKeptOnlyInPart) {
    const fs::path bin = directory / "bin";
    const std::string first =
        "if [ -f /dev/stderr ]; then echo 'kept in a file' >&2; else echo 'fake gnuplot: first complaint' >&2; fi; ";
    const std::string flood =
        "yes 'fake gnuplot: warning' | head -c 300000000 >&2; "
        "sed -n 's/^VmHWM:[[:space:]]*\\([0-9]*\\) kB$/\\1/p' /proc/$PPID/status > \"${0%/*}/memory\"; ";
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"after its script", "cat >/dev/null; " + first + flood + "exit 1"},
        {"before its script", first + flood + "cat >/dev/null; exit 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fake_gnuplot(bin, c.script);
        const tool_result result = run(fixture(), {}, {path});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: gnuplot failed (exit status 1): fake gnuplot: first complaint\n");
        std::uint64_t kilobytes = 0;
        EXPECT_TRUE(std::ifstream{bin / "memory"} >> kilobytes);
        EXPECT_LT(kilobytes, 150'000u) << "the tool held that many kB";
    }
}

// gnuplot's complaint may come in pieces, here its echo of the command first and the reason
// after a pause: what comes after a moment with nothing to read is kept too.
TEST_F(PlotCapital, GnuplotsComplaintInPiecesIsKeptWhole) {
    const std::string path = fake_gnuplot(
        directory / "bin", "printf 'gnuplot> plot\\n' >&2; sleep 0.3; cat >/dev/null; echo 'the reason' >&2; exit 1");
    const tool_result result = run(fixture(), {}, {path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed (exit status 1): the reason\n");
}

// gnuplot's complaint reaches the terminal as every argument does: a control byte in it is
// escaped, so that it can neither clear the screen nor break the message.
TEST_F(PlotCapital, GnuplotsComplaintCannotActOnTheTerminal) {
    const std::string path = fake_gnuplot(
        directory / "bin", "cat >/dev/null; printf 'bad \\033[2J\\033]0;title\\007 reason\\n' >&2; exit 1");
    const tool_result result = run(fixture(), {}, {path});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed (exit status 1): \"bad \\x1b[2J\\x1b]0;title\\x07 reason\"\n");
}

// A child that gnuplot leaves running with its standard error open does not hold the tool:
// gnuplot's end is its own.
TEST_F(PlotCapital, AChildOfGnuplotThatKeepsItsStandardErrorDoesNotHoldTheTool) {
    const fs::path bin = directory / "bin";
    const std::string path = fake_gnuplot(
        bin, "cat >/dev/null; echo 'fake gnuplot: cannot draw' >&2; sleep 600 & echo $! > \"${0%/*}/child\"; exit 1");
    const tool_result result = run(fixture(), {}, {path});
    end_left_process(pid_in(bin / "child"));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: gnuplot failed (exit status 1): fake gnuplot: cannot draw\n");
}

// A gnuplot that hangs, and the children it started, end with the tool, whichever signal
// ends it; a second Ctrl-C too.
TEST_F(PlotCapital, AHungGnuplotEndsWithTheTool) {
    const fs::path bin = directory / "bin";
    const std::string path =
        fake_gnuplot(bin,
                     "cat >/dev/null; sleep 600 & echo $! > \"${0%/*}/child\"; "
                     "echo $$ > \"${0%/*}/pid.new\"; mv \"${0%/*}/pid.new\" \"${0%/*}/pid\"; wait");
    for (const int signal : {SIGTERM, SIGHUP, SIGUSR2, SIGRTMIN + 1, SIGINT}) {
        martingale::pipe_ends input;
        child_process running_tool{tool,       {"-o", chart.string()},  {path}, STDOUT_FILENO, STDERR_FILENO,
                                   input.read, child_process::own_group};
        ASSERT_EQ(write(input.write, fixture().data(), fixture().size()), static_cast<ssize_t>(fixture().size()));
        if (signal == SIGINT) {
            ASSERT_TRUE(drained(input.read, child_process::patience));
            ASSERT_EQ(killpg(running_tool.pid(), SIGINT), 0);  // the first ends the input
        } else {
            input.close_write();
        }
        ASSERT_TRUE(appears(bin / "pid", drawing_patience)) << "signal " << signal;
        const pid_t gnuplot = pid_in(bin / "pid");
        const pid_t child = pid_in(bin / "child");
        EXPECT_GT(gnuplot, 0);
        EXPECT_GT(child, 0);
        const int status = running_tool.stop(signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << describe_wait_status(status);
        for (const pid_t pid : {gnuplot, child}) {
            const auto deadline = std::chrono::steady_clock::now() + child_process::patience;
            while (!ended(pid) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(ended(pid)) << "signal " << signal << " left process " << pid << " running";
            end_left_process(pid);  // whatever the outcome, nothing is left to run on
        }
        fs::remove(bin / "pid");
        fs::remove(bin / "child");
    }
    EXPECT_FALSE(fs::exists(chart));
}

// Past the file size limit the tool's own write fails with EFBIG, reported as any failed
// write is: here the summary, onto the end of a file already at the limit.
TEST_F(PlotCapital, AWritePastTheFileSizeLimitIsReported) {
    const fs::path at_limit = directory / "summaries.txt";
    std::ofstream{at_limit}.close();
    fs::resize_file(at_limit, 4096 * 512);  // the limit below, in the shell's blocks of 512 bytes
    const tool_result result = run_tool("/bin/sh",
                                        {"-c", "ulimit -f 4096 && to=$1 && shift && exec \"$0\" \"$@\" >> \"$to\"",
                                         tool, at_limit.string(), "-o", chart.string()},
                                        plain_environment, fixture());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: cannot write the summary: File too large\n");
    EXPECT_FALSE(fs::exists(chart));
    EXPECT_EQ(fs::file_size(at_limit), 4096u * 512);
}

// gnuplot is asked at its start whether it runs: one that cannot (a missing library, too
// little memory; here a fake that ends at once) fails the tool before the input is read, with
// how it ended and what it said.
TEST_F(PlotCapital, AGnuplotThatCannotStartFailsBeforeTheInputIsRead) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"echo 'fake gnuplot: cannot start' >&2; exit 3",
         "gnuplot failed as it started (exit status 3): fake gnuplot: cannot start"},
        {"exit 127", "gnuplot failed as it started (exit status 127): no message"},
        {"exec 2>&-; sleep 0.2; exit 4", "gnuplot failed as it started (exit status 4): no message"},
        {"kill -SEGV $$", "gnuplot was ended by signal 11 (Segmentation fault) as it started: no message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = fake_gnuplot(directory / "bin", c.script, false);
        martingale::pipe_ends input;  // never ends while the tool runs
        const captured err;
        child_process running_tool{tool, {"-o", chart.string()}, {path}, STDOUT_FILENO, err.fd(), input.read};
        const std::optional<int> status = running_tool.wait_for(child_process::patience);
        ASSERT_TRUE(status) << "still waiting for its input";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describe_wait_status(*status);
        EXPECT_EQ(err.text(), "plot-capital: " + std::string(c.message) + "\n");
    }
    EXPECT_FALSE(fs::exists(chart));
}

// The real gnuplot under an address-space limit too small for it (ulimit -v 64000): its
// libraries cannot be mapped and it ends at once, which the tool tells before the input is
// read. Where gnuplot starts even so under the limit, there is nothing to see.
TEST_F(PlotCapital, AGnuplotWithTooLittleMemoryFailsBeforeTheInputIsRead) {
    if (MARTINGALE_SANITIZED) {
        GTEST_SKIP() << "the sanitizers' runtime cannot start under a small address-space limit";
    }
    const std::string limited = "ulimit -v 64000 && exec \"$0\" \"$@\"";
    const tool_result alone =
        run_tool("/bin/sh", {"-c", limited, "gnuplot", "--default-settings", "-e", "print 1"}, plain_environment, "");
    if (alone.exit_code == 0) {
        GTEST_SKIP() << "gnuplot starts under ulimit -v 64000 here";
    }
    martingale::pipe_ends input;  // never ends while the tool runs
    const captured err;
    child_process running_tool{
        "/bin/sh", {"-c", limited, tool, "-o", chart.string()}, plain_environment, STDOUT_FILENO, err.fd(), input.read};
    const std::optional<int> status = running_tool.wait_for(child_process::patience);
    ASSERT_TRUE(status) << "still waiting for its input";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describe_wait_status(*status);
    const std::string start = "plot-capital: gnuplot ";
    EXPECT_TRUE(err.text().starts_with(start + "failed as it started (exit status ") ||
                err.text().starts_with(start + "was ended by signal "))
        << err.text();
    EXPECT_NE(err.text().find("as it started"), std::string::npos) << err.text();
    EXPECT_FALSE(fs::exists(chart));
}

// A chart's directory without the room a chart of its format takes at most fails at once,
// before the input is read, asking whether the disk is full; nothing is left there.
TEST_F(PlotCapital, AChartsDirectoryWithoutItsRoomFailsBeforeTheInputIsRead) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const fs::path small = directory / "small";
    fs::create_directory(small);
    const struct {
        const char* output;
        std::size_t room;  // the file system's size
    } cases[] = {
        {"chart.png", row_of(chart_format::png).largest_chart - (std::size_t{64} << 10)},
        {"chart.svg", row_of(chart_format::svg).largest_chart - (std::size_t{64} << 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string command = "mount -t tmpfs -o size=" + std::to_string(c.room >> 10) + "k none \"" +
                                    small.string() + "\" && exec \"$0\" \"$@\"";
        martingale::pipe_ends input;  // never ends while the tool runs
        const captured err;
        child_process running_tool{
            unshare_program,   private_mounts_arguments(command, {tool, "-o", (small / c.output).string()}),
            plain_environment, STDOUT_FILENO,
            err.fd(),          input.read};
        const std::optional<int> status = running_tool.wait_for(child_process::patience);
        ASSERT_TRUE(status) << "still waiting for its input";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describe_wait_status(*status);
        EXPECT_EQ(err.text(), "plot-capital: cannot write a chart in " + small.string() +
                                  ": No space left on device; is the disk full?\n");
    }
    EXPECT_TRUE(fs::is_empty(small));
}

// A chart cut short asks whether the disk is full only when less than 4 MiB is left where it
// was written: the file system's free blocks times their size, here 4 KiB. The fake gnuplot
// writes the start of a PNG and fills the file system to leave 64 KiB more or less than 4 MiB
// (under a file size limit below the chart's room, which is then not reserved, and which the
// fake gnuplot lifts for itself).
TEST_F(PlotCapital, AChartCutShortAsksWhetherTheDiskIsFullOnlyWithLittleRoomLeft) {
    SKIP_WITHOUT_PRIVATE_MOUNTS();
    const fs::path small = directory / "small";
    fs::create_directory(small);
    constexpr std::size_t size = std::size_t{8} << 20;
    constexpr std::size_t threshold = std::size_t{4} << 20;
    constexpr std::size_t page = std::size_t{4} << 10;  // the chart cut short takes one
    const struct {
        const char* name;
        std::size_t left;
        bool asks;
    } cases[] = {
        {"64 KiB less than 4 MiB left", threshold - (std::size_t{64} << 10), true},
        {"64 KiB more than 4 MiB left", threshold + (std::size_t{64} << 10), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fake_gnuplot(directory / "bin",
                                              "ulimit -S -f unlimited; cat >/dev/null; printf "
                                              "'\\211PNG\\r\\n\\032\\n'; head -c " +
                                                  std::to_string(size - page - c.left) + " /dev/zero > \"" +
                                                  (small / "filler").string() + "\"");
        const std::string command = "mount -t tmpfs -o size=" + std::to_string(size >> 10) + "k none \"" +
                                    small.string() + "\" && ulimit -S -f 4096 && exec \"$0\" \"$@\"";
        const tool_result result =
            in_private_mounts(command, {tool, "-o", (small / "chart.png").string()}, {path}, fixture());
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, std::string("plot-capital: gnuplot wrote no whole PNG (8 bytes") +
                                  (c.asks ? "; is the disk full?" : "") + ")\n");
    }
}

}  // namespace
}  // namespace plot_capital
