// The built tool under signals: what a signal leaves behind, Ctrl-C that draws, a run under
// nohup, and a gnuplot that ends before its script. Each signal is sent once the tool has
// read the lines written to it, which it does only after making its chart file and starting
// gnuplot, so no signal can come early.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;
using martingale::child_process;
using martingale::describe_wait_status;

std::string first_lines(int count) {
    const std::string lines = fixture();
    std::string::size_type end = 0;
    for (int i = 0; i < count; ++i) {
        end = lines.find('\n', end) + 1;
    }
    return lines.substr(0, end);
}

// No core file from the signals that dump one.
class no_core_files {
public:
    no_core_files() {
        getrlimit(RLIMIT_CORE, &previous_);
        rlimit none = previous_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &none);
    }
    ~no_core_files() { setrlimit(RLIMIT_CORE, &previous_); }

private:
    rlimit previous_{};
};

TEST_F(PlotCapital, ASignalWhileReadingLeavesNoFile) {
    const no_core_files no_cores;
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGKILL}) {
        martingale::pipe_ends input;
        child_process running_tool{tool,          {"-o", chart.string()}, plain_environment,
                                   STDOUT_FILENO, STDERR_FILENO,          input.read};
        write_input(input.write, first_lines(3));
        ASSERT_TRUE(drained(input.read, child_process::patience)) << "lines not read before signal " << signal;
        const int status = running_tool.stop(signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << describe_wait_status(status);
        EXPECT_TRUE(fs::is_empty(directory)) << "left behind after signal " << signal << ": " << files_in(directory)[0];
    }
}

// As `martingale | plot-capital` on a terminal: the tool, in one process group with a writer
// that stands for the program, its input held open by the test as well, so that only the
// tool's own handling of SIGINT can end its input.
class ToolInAGroup {
public:
    ToolInAGroup(const fs::path& chart, const std::string& path)
        : writer_{"/bin/sh",     {"-c", "exec sleep 60"},  plain_environment,       input_.write,
                  STDERR_FILENO, child_process::inherited, child_process::own_group},
          tool_{tool, {"-o", chart.string()}, {path}, out_.fd(), err_.fd(), input_.read, writer_.pid()} {}

    void feed(const std::string& lines) {
        write_input(input_.write, lines);
        ASSERT_TRUE(drained(input_.read, child_process::patience)) << "the tool did not read its input";
    }
    void interrupt() { ASSERT_EQ(killpg(writer_.pid(), SIGINT), 0); }
    std::optional<int> wait() { return tool_.wait_for(drawing_patience); }
    std::string out() const { return out_.text(); }
    std::string err() const { return err_.text(); }

private:
    martingale::pipe_ends input_;
    captured out_;
    captured err_;
    child_process writer_;
    child_process tool_;
};

// gnuplot as a script that SIGINT would end: it reads its script to the end, then runs it.
constexpr const char* gnuplot_after_its_input =
    "cat > \"${0%/*}/script.gp\" && PATH=/usr/bin:/bin exec gnuplot \"${0%/*}/script.gp\"";

TEST_F(PlotCapital, CtrlCDrawsTheLinesReadSoFar) {
    const std::string path = fake_gnuplot(directory / "bin", gnuplot_after_its_input);
    const tool_result whole_input = run(fixture());
    ASSERT_EQ(whole_input.exit_code, 0) << whole_input.err;
    fs::remove(chart);

    ToolInAGroup group{chart, path};
    group.feed(fixture());
    group.interrupt();
    const std::optional<int> status = group.wait();
    ASSERT_TRUE(status) << "the tool still runs after Ctrl-C";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_wait_status(*status) << group.err();
    EXPECT_EQ(group.err(), "");
    EXPECT_EQ(group.out(), whole_input.out);
    EXPECT_EQ(png_size(chart), (std::pair<unsigned, unsigned>{1200, 900}));
}

TEST_F(PlotCapital, ASecondCtrlCEndsTheToolAndLeavesNoFile) {
    const fs::path bin = directory / "bin";
    const fs::path hold = bin / "hold";
    // gnuplot says when it has its script, then waits until the test lets it go.
    const std::string path =
        fake_gnuplot(bin, "cat >/dev/null; : > \"${0%/*}/has-script\"; read line < \"${0%/*}/hold\"; exit 1");
    ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    const int holding = open(hold.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holding, 0);
    std::optional<int> status;
    {
        ToolInAGroup group{chart, path};
        group.feed(fixture());
        group.interrupt();
        // The first Ctrl-C has ended the input once gnuplot has its script.
        EXPECT_TRUE(appears(bin / "has-script", drawing_patience));
        group.interrupt();
        status = group.wait();
    }
    close(holding);
    ASSERT_TRUE(status) << "the tool still runs after a second Ctrl-C";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << describe_wait_status(*status);
    EXPECT_EQ(files_in(directory), std::vector<std::string>{"bin"});
}

TEST_F(PlotCapital, UnderNohupSighupStaysIgnored) {
    martingale::pipe_ends input;
    const captured out;
    const captured err;
    const std::vector<std::string> nohup{"-c", "trap '' HUP && exec \"$0\" \"$@\"", tool, "-o", chart.string()};
    child_process running_tool{"/bin/sh", nohup, plain_environment, out.fd(), err.fd(), input.read};
    write_input(input.write, fixture());
    ASSERT_TRUE(drained(input.read, child_process::patience));
    ASSERT_EQ(kill(running_tool.pid(), SIGHUP), 0);
    input.close_write();
    const std::optional<int> status = running_tool.wait_for(drawing_patience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_wait_status(*status) << err.text();
    EXPECT_EQ(png_size(chart).first, 1200u);
    EXPECT_TRUE(out.text().starts_with("lines read       40 ")) << out.text();
}

// Started with SIGINT ignored, as a script's background job is, the tool leaves it ignored:
// a SIGINT does not end its input, and the lines written after it are read and drawn.
TEST_F(PlotCapital, AnIgnoredSigintStaysIgnored) {
    martingale::pipe_ends input;
    const captured out;
    const captured err;
    const std::vector<std::string> sigint_ignored{"-c", "trap '' INT && exec \"$0\" \"$@\"", tool, "-o",
                                                  chart.string()};
    child_process running_tool{"/bin/sh", sigint_ignored, plain_environment, out.fd(), err.fd(), input.read};
    write_input(input.write, first_lines(3));
    ASSERT_TRUE(drained(input.read, child_process::patience));
    ASSERT_EQ(kill(running_tool.pid(), SIGINT), 0);
    write_input(input.write, fixture().substr(first_lines(3).size()));
    EXPECT_TRUE(drained(input.read, child_process::patience)) << "the tool stopped reading after SIGINT";
    input.close_write();
    const std::optional<int> status = running_tool.wait_for(drawing_patience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_wait_status(*status) << err.text();
    EXPECT_TRUE(out.text().starts_with("lines read       40 ")) << out.text();
}

// gnuplot gone before its script: the tool's write meets a closed pipe, which is reported,
// not a silent death by SIGPIPE (the tool starts with SIGPIPE's default action).
TEST_F(PlotCapital, AGnuplotThatEndsBeforeItsScriptIsReported) {
    const fs::path bin = directory / "bin";
    const std::string path =
        fake_gnuplot(bin, "exec 0<&-; echo 'fake gnuplot: gone' >&2; : > \"${0%/*}/input-closed\"; exit 0");
    martingale::pipe_ends input;
    const captured err;
    child_process running_tool{tool, {"-o", chart.string()}, {path}, STDOUT_FILENO, err.fd(), input.read};
    ASSERT_TRUE(appears(bin / "input-closed", child_process::patience));
    write_input(input.write, fixture());
    input.close_write();
    const std::optional<int> status = running_tool.wait_for(drawing_patience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << describe_wait_status(*status);
    EXPECT_EQ(err.text(), "plot-capital: gnuplot failed (exit status 0): fake gnuplot: gone\n");
    EXPECT_EQ(files_in(directory), std::vector<std::string>{"bin"});
}

}  // namespace
}  // namespace plot_capital
