// The built tool, run as a command: the chart file it writes or, on failure, leaves out, its
// messages and its exit codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;

TEST_F(PlotCapital, DrawsAPngAndPrintsTheSummary) {
    const mode_t old_mask = umask(027);
    const tool_result result = run(fixture());
    umask(old_mask);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "lines read       40 (lines 1 to 40 of the program's output)");
    // The fixture's capital is highest at line 3 and lowest at line 24, its largest fall between.
    EXPECT_TRUE(
        result.out.ends_with("lowest capital   -26,239 at line 24\n"
                             "highest capital  -1,743 at line 3\n"
                             "largest drawdown 24,496, from -1,743 at line 3 to -26,239 at line 24\n"))
        << result.out;
    EXPECT_EQ(png_size(chart), (std::pair<unsigned, unsigned>{1200, 900}));
    EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"});
    EXPECT_EQ(fs::status(chart).permissions(), fs::perms{0640});
}

TEST_F(PlotCapital, ReadsAFileCrLfLinesAndDropsAnUnfinishedLastLine) {
    std::string crlf;
    for (const char c : fixture()) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const fs::path input = directory / "lines.txt";
    std::ofstream{input} << fixture() << "Serie numero:410000 Vittorie:4";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string input;
        std::string warning;
    } cases[] = {
        {"CR LF", {}, crlf, ""},
        {"file",
         {input.string()},
         "",
         "plot-capital: " + input.string() +
             ":41: ignoring the unfinished last line: \"Serie numero:410000 Vittorie:4\"\n"},
        {"standard input named -", {"-"}, fixture(), ""},
        {"tail",
         {"--first-line", "38"},
         "Serie numero:380000 Vittorie:379613 Sconfitte:388 Capitale=-17311\n"
         "Serie numero:390000 Vittorie:389598 Sconfitte:403 Capitale=-22671\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tool_result result = run(c.input, c.arguments);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err, c.warning);
        EXPECT_EQ(png_size(chart).first, 1200u);
        fs::remove(chart);
    }
}

// Lines 1 and 2 of the stream moved on by one period of lines, 10,000 periods of series: the
// program's lines 1074791488 and 1074791489, two periods on and more, so the chart has the
// drift line and the long-run rate, and the summary names the window.
TEST_F(PlotCapital, ChartsAWindowManyPeriodsOn) {
    constexpr std::int64_t period = 1'074'791'487;
    constexpr std::int64_t period_losses = 1'049'663;
    // The program's lines 1 and 2 lost 12 and 23 series.
    const std::string input = line_text(printed_at(1 + period, 12 + 10000 * period_losses)) + "\n" +
                              line_text(printed_at(2 + period, 23 + 10000 * period_losses)) + "\n";
    const tool_result result = run(input, {"--first-line", "1074791488"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(png_size(chart).first, 1200u);
    EXPECT_EQ(result.out.substr(0, result.out.find("periods covered")),
              "lines read       2 (lines 1074791488 to 1074791489 of the program's output)\n"
              "series covered   10747914880000 to 10747914890000 (series numbers of the first and last line): "
              "10,000 in the window, 10,747,914,890,001 played since series 0\n");
}

// Whatever fails, the tool says why in one line (after the warning about an unfinished line,
// if there was one), prints no summary, leaves nothing beside the chart and keeps the old one.
TEST_F(PlotCapital, AFailureSaysWhyInOneLineAndKeepsTheOldChart) {
    std::string lines = fixture();
    const std::string third = "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=-1743\n";
    std::string malformed = lines;
    malformed.replace(malformed.find(third), third.size(),
                      "Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=\n");
    std::string missing_line = lines;
    missing_line.erase(missing_line.find(third), third.size());
    // A bad line deep in a long input is named the same way.
    std::string long_input;
    for (std::int64_t k = 1; k <= 150000; ++k) {
        progress_line line = printed_at(k, losses_at_rate(k) - k % 3);
        line.capital += k == 123457 ? 1 : 0;
        long_input += line_text(line) + "\n";
    }
    const fs::path empty_path = directory / "no-gnuplot";
    fs::create_directory(empty_path);
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;
    } cases[] = {
        {"malformed line",
         malformed,
         {},
         plain_environment,
         "standard input:3: not a progress line: \"Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=\""},
        {"missing line",
         missing_line,
         {},
         plain_environment,
         "standard input:3: series number 40000 does not follow 20000"},
        {"deep in the input",
         long_input,
         {},
         plain_environment,
         "standard input:123457: capital is not wins - 1023 x losses"},
        {"empty input", "", {}, plain_environment, "standard input: no progress lines"},
        {"only an unfinished line", "Serie numero:100", {}, plain_environment, "standard input: no progress lines"},
        {"one line",
         lines.substr(0, lines.find('\n') + 1),
         {},
         plain_environment,
         "standard input: only one progress line"},
        {"gnuplot missing", lines, {}, {"PATH=" + empty_path.string()}, "apt-get install gnuplot-nox"},
        {"output is a directory",
         lines,
         {"-o", empty_path.string(), "--format", "png"},
         plain_environment,
         "it is a directory"},
        {"no such input", "", {(directory / "absent.txt").string()}, plain_environment, "absent.txt: No such file"},
        // A line end in a name would break the message's one line: the name is quoted.
        {"an input named with a line end",
         "",
         {(directory / "in\nput.txt").string()},
         plain_environment,
         "plot-capital: \"" + directory.string() + "/in\\x0aput.txt\": No such file or directory\n"},
        {"a folder named with a line end",
         lines,
         {"-o", (directory / "new\nfolder" / "chart.png").string()},
         plain_environment,
         "plot-capital: cannot write a chart in \"" + directory.string() +
             "/new\\x0afolder\": No such file or directory\n"},
        {"the stream's first lines taken for line 268435457",
         lines,
         {"--first-line", "268435457"},
         plain_environment,
         "standard input:1: lost series 12, but by line 268435457 of the program's output this generator has lost "
         "from "},
    };
    std::ofstream{chart} << "an older chart";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tool_result result = run(c.input, c.arguments, c.environment);
        EXPECT_EQ(result.exit_code, 1);
        const std::string expected_start = "plot-capital: ";
        EXPECT_EQ(result.err.substr(0, expected_start.size()), expected_start) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // One line of message, after the warning about an unfinished line if there was one.
        std::string message = result.err;
        if (message.starts_with("plot-capital: standard input:") &&
            message.find("ignoring the unfinished last line") != std::string::npos) {
            message.erase(0, message.find('\n') + 1);
        }
        EXPECT_EQ(message.find('\n'), message.size() - 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(files_in(directory), (std::vector<std::string>{"chart.png", "no-gnuplot"}));
        EXPECT_TRUE(fs::is_empty(empty_path));
        EXPECT_EQ(contents_of(chart), "an older chart");
    }
}

// Started with standard error closed (and SIGINT ignored, so that the chart is the first
// file the tool opens), the tool's warning does not land in the chart: the chart is whole,
// and a failure still exits 1 and keeps the older chart.
TEST_F(PlotCapital, AClosedStandardErrorTakesNoMessageIntoTheChart) {
    const std::string closed_error = "trap '' INT && exec \"$0\" \"$@\" 2>&-";
    const tool_result unfinished = run_tool("/bin/sh", {"-c", closed_error, tool, "-o", chart.string()},
                                            plain_environment, fixture() + "Serie numero:410000 Vittorie:4");
    EXPECT_EQ(unfinished.exit_code, 0);
    EXPECT_EQ(png_size(chart), (std::pair<unsigned, unsigned>{1200, 900}));
    EXPECT_TRUE(unfinished.out.starts_with("lines read       40 ")) << unfinished.out;

    std::ofstream{chart} << "an older chart";
    const tool_result bad = run_tool("/bin/sh", {"-c", closed_error, tool, "-o", chart.string()}, plain_environment,
                                     fixture() + "not a progress line\n");
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(contents_of(chart), "an older chart");
    EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"});
}

// A gnuplot that fails, or ends well having drawn nothing, is a failure of the tool.
TEST_F(PlotCapital, FailsWhenGnuplotDrawsNoChart) {
    const struct {
        const char* name;
        const char* script;
        std::string message;
    } cases[] = {
        {"exits 1", "cat >/dev/null; echo '  fake gnuplot: cannot draw' >&2; exit 1",
         "gnuplot failed (exit status 1): fake gnuplot: cannot draw\n"},
        {"echoes the failing command",
         "cat >/dev/null; printf '\\ngnuplot> set terminal pngcairo\\n                      ^\\n"
         "         line 0: unknown or ambiguous terminal type\\n\\n' >&2; exit 1",
         "gnuplot failed (exit status 1): line 0: unknown or ambiguous terminal type\n"},
        {"exits 0 with no output", "cat >/dev/null", "gnuplot wrote no chart\n"},
        // What gnuplot leaves on a full disk: the start of a PNG, and exit 0. This disk has
        // room, so the message does not ask whether it is full.
        {"writes a PNG cut short", "cat >/dev/null; printf '\\211PNG\\r\\n\\032\\n'; head -c 100 /dev/zero",
         "gnuplot wrote no whole PNG (108 bytes)\n"},
        {"writes the end of a PNG only", "cat >/dev/null; head -c 100 /dev/zero; printf 'IEND\\256B`\\202'",
         "gnuplot wrote no whole PNG (108 bytes)\n"},
        {"killed", "cat >/dev/null; echo 'fake gnuplot: dying' >&2; kill -9 $$",
         "gnuplot was ended by signal 9 (Killed)\n"},
        {"terminated", "cat >/dev/null; kill -TERM $$", "gnuplot was ended by signal 15 (Terminated)\n"},
    };
    std::ofstream{chart} << "an older chart";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bin = directory / "bin";
        fs::create_directory(bin);
        const fs::path fake = bin / "gnuplot";
        std::ofstream{fake} << "#!/bin/sh\n" << answer_at_start << c.script << "\n";
        fs::permissions(fake, fs::perms::owner_all);
        const tool_result result = run(fixture(), {}, {"PATH=" + bin.string() + ":/usr/bin:/bin"});
        fs::remove_all(bin);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: " + c.message);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"});
        EXPECT_EQ(contents_of(chart), "an older chart");
    }
}

// A standard input closed at start is an input that cannot be read, not an empty one: the
// tool says so, rather than that it found no progress lines.
TEST_F(PlotCapital, AClosedStandardInputCannotBeRead) {
    for (const std::vector<std::string>& input : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        std::vector<std::string> arguments{"-c", "exec \"$0\" \"$@\" <&-", tool, "-o", chart.string()};
        arguments.insert(arguments.end(), input.begin(), input.end());
        const tool_result result = run_tool("/bin/sh", arguments, plain_environment, "");
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: standard input: cannot read: Bad file descriptor\n");
        EXPECT_FALSE(fs::exists(chart));
    }
}

TEST_F(PlotCapital, BadUsageExitsTwoWithTheUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--colour"}, "plot-capital: unknown option: --colour\n"},
        {{"--first-line", "0"}, "plot-capital: --first-line takes a line number"},
        {{"--first-line", "12x"}, "plot-capital: --first-line takes a line number"},
        {{"--first-line", "100000000000001"},
         "plot-capital: --first-line takes a line number from 1 to 100000000000000"},
        {{"--first-line", "999999999999999"}, "plot-capital: --first-line takes a line number"},
        {{"--first-line", "9223372036854775808"}, "plot-capital: --first-line takes a line number"},
        {{"-o"}, "plot-capital: -o needs a value\n"},
        {{"a.txt", "b.txt"}, "plot-capital: more than one input file\n"},
    };
    for (const auto& c : cases) {
        const tool_result result = run_tool(tool, c.arguments, plain_environment, fixture());
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err.substr(0, c.message.size()), c.message);
        EXPECT_NE(result.err.find("usage: plot-capital"), std::string::npos);
    }
    const tool_result help = run_tool(tool, {"--help"}, plain_environment, "");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.substr(0, 20), "usage: plot-capital ");
}

// The help is what was asked for: where it cannot be written, the tool fails and says so.
TEST_F(PlotCapital, HelpThatCannotBeWrittenFails) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        const char* name;
        int output_fd;
        const char* reason;
    } cases[] = {
        {"a full disk", full, "No space left on device"},
        {"standard output closed", martingale::child_process::closed, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tool_result result = run_tool(tool, {"-h"}, plain_environment, "", c.output_fd);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "plot-capital: cannot write the help: " + std::string(c.reason) + "\n");
        const tool_result version = run_tool(tool, {"--version"}, plain_environment, "", c.output_fd);
        EXPECT_EQ(version.exit_code, 1);
        EXPECT_EQ(version.err, "plot-capital: cannot write the version: " + std::string(c.reason) + "\n");
    }
    close(full);
}

// The help and the version go out as martingale's lines do: a reader that has gone ends the
// tool by SIGPIPE, or with 141 where SIGPIPE is ignored, without a word; a file size limit
// fails the write.
TEST_F(PlotCapital, HelpAndVersionEndAsTheProgramWhenTheReaderHasGone) {
    for (const char* asked : {"--help", "--version"}) {
        for (const bool pipe_signal_ignored : {false, true}) {
            SCOPED_TRACE(std::string(asked) + (pipe_signal_ignored ? ", SIGPIPE ignored" : ""));
            martingale::pipe_ends output;
            output.close_read();
            const captured err;
            const std::string program = pipe_signal_ignored ? "/bin/sh" : tool;
            const std::vector<std::string> arguments =
                pipe_signal_ignored ? std::vector<std::string>{"-c", "trap '' PIPE; exec \"$0\" \"$1\"", tool, asked}
                                    : std::vector<std::string>{asked};
            martingale::child_process running{program, arguments, plain_environment, output.write, err.fd()};
            output.close_write();
            const std::optional<int> status = running.wait_for(martingale::child_process::patience);
            ASSERT_TRUE(status);
            if (pipe_signal_ignored) {
                EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 141)
                    << martingale::describe_wait_status(*status);
            } else {
                EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE)
                    << martingale::describe_wait_status(*status);
            }
            EXPECT_EQ(err.text(), "");
        }
    }
    // Past a file size limit, the write fails and says so, as the chart's does.
    for (const std::string asked : {"help", "version"}) {
        SCOPED_TRACE(asked);
        const fs::path limited = directory / "limited.txt";
        const int file = open(limited.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        martingale::pipe_ends errors;
        martingale::child_process running{
            WITH_FILE_SIZE_LIMIT, {"0", tool, "--" + asked}, plain_environment, file, errors.write};
        errors.close_write();
        close(file);
        const std::string said =
            martingale::read_until(errors.read, 4096, martingale::from_now(std::chrono::seconds(60)));
        const std::optional<int> status = running.wait_for(martingale::child_process::patience);
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << martingale::describe_wait_status(*status);
        EXPECT_EQ(said, "plot-capital: cannot write the " + asked + ": File too large\n");
        EXPECT_EQ(fs::file_size(limited), 0u);
        fs::remove(limited);
    }
    const tool_result version = run_tool(tool, {"--version"}, plain_environment, "");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("plot-capital ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
}

// With no INPUT a terminal on standard input gets the usage; "-" asks for standard input, and
// then the terminal is read.
TEST_F(PlotCapital, ATerminalOnStandardInputGetsTheUsageUnlessAskedFor) {
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        std::string err_start;
    } cases[] = {
        {{}, 2, "usage: plot-capital "},
        {{"-"}, 0, ""},
    };
    for (const auto& c : cases) {
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        const int reader = open(ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(reader, 0);
        termios settings{};
        ASSERT_EQ(tcgetattr(reader, &settings), 0);
        settings.c_lflag &= ~tcflag_t{ECHO};
        ASSERT_EQ(tcsetattr(reader, TCSANOW, &settings), 0);
        // Typed ahead: the lines, then Ctrl-D at the start of a line to end the input.
        const std::string typed = fixture() + "\x04";
        ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        std::vector<std::string> arguments{"-o", chart.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const tool_result result = run_tool(tool, arguments, plain_environment, reader);
        close(reader);
        close(terminal);
        EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
        EXPECT_EQ(result.err.substr(0, c.err_start.size()), c.err_start);
        EXPECT_EQ(png_size(chart).first, c.exit_code == 0 ? 1200u : 0u);
        fs::remove(chart);
    }
}

// The usage line and the manual's synopsis name the same options and operand.
TEST_F(PlotCapital, UsageAndManualAgree) {
    const std::string manual = contents_of(PLOT_CAPITAL_MANUAL);
    const auto start = manual.find(".SH SYNOPSIS\n");
    const auto end = manual.find(".SH", start + 1);
    ASSERT_NE(start, std::string::npos);
    // ".RB [ \-o" then ".IR FILE ]" read "[-o FILE]": the words of a line are joined, the
    // lines are separated by a blank.
    std::istringstream lines{manual.substr(start, end - start)};
    std::string synopsis = "usage:";
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words{line};
        std::string macro;
        words >> macro;
        if (macro == ".SH") {
            continue;
        }
        synopsis += ' ';
        for (std::string word; words >> word;) {
            synopsis += word;
        }
    }
    for (std::string::size_type at; (at = synopsis.find("\\-")) != std::string::npos;) {
        synopsis.erase(at, 1);
    }
    const tool_result help = run_tool(tool, {"--help"}, plain_environment, "");
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), synopsis);
    const tool_result bad = run_tool(tool, {"--colour"}, plain_environment, "");
    EXPECT_NE(bad.err.find("\n" + synopsis + "\n"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace plot_capital
