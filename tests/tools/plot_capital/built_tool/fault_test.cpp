// The built tool on the paths that only some kernels and file systems take, reached with the
// fault-injection shim: the named fallback for file systems without unnamed files, the link
// through /proc where linking by descriptor is refused, and a sync, close or rename that
// fails. Whatever fails, the old chart stays and nothing is left beside it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;
using martingale::child_process;

TEST_F(PlotCapital, TheSlowerPathsWriteTheSameChart) {
    const tool_result reference = run_tool(tool, {"-o", "-"}, plain_environment, fixture());
    ASSERT_EQ(reference.exit_code, 0) << reference.err;
    const fs::path scratch = directory / "tmp";
    fs::create_directory(scratch);
    const mode_t mask = umask(022);
    const struct {
        const char* faults;
        bool replacing;
        bool to_standard_output;
    } cases[] = {
        {"tmpfile", false, false},
        {"tmpfile", true, false},
        {"tmpfile", false, true},
        {"link_empty_path", false, false},
        {"link_empty_path", true, false},
        {"tmpfile,link_empty_path", true, false},
        // Every error that says no unnamed file is made here takes the named fallback.
        {"tmpfile_eisdir", true, false},
        {"tmpfile_einval", true, false},
        {"tmpfile_einval", false, true},
    };
    for (const auto& c : cases) {
        if (c.replacing) {
            std::ofstream{chart} << "an older chart";
            fs::permissions(chart, fs::perms{0640});
        }
        std::vector<std::string> environment = with_faults(c.faults);
        environment.push_back("TMPDIR=" + scratch.string());
        const std::string output = c.to_standard_output ? "-" : chart.string();
        const tool_result result = run_tool(tool, {"-o", output}, environment, fixture());
        const std::string name = std::string(c.faults) + (c.replacing ? ", replacing" : "") +
                                 (c.to_standard_output ? ", to standard output" : "");
        EXPECT_EQ(result.exit_code, 0) << name << ": " << result.err;
        if (c.to_standard_output) {
            EXPECT_TRUE(result.out == reference.out) << name;
            EXPECT_EQ(files_in(directory), std::vector<std::string>{"tmp"}) << name;
        } else {
            EXPECT_TRUE(contents_of(chart) == reference.out) << name;
            EXPECT_EQ(fs::status(chart).permissions(), fs::perms{c.replacing ? 0640u : 0644u}) << name;
            EXPECT_EQ(files_in(directory).size(), 2u) << name;  // the chart and tmp
        }
        EXPECT_TRUE(fs::is_empty(scratch)) << name;
        fs::remove(chart);
    }
    umask(mask);
}

TEST_F(PlotCapital, AFailedSyncCloseOrRenameKeepsTheOldChart) {
    const struct {
        const char* faults;
        bool replacing;
    } cases[] = {
        {"fsync", true},           {"fsync", false},
        {"close", true},           {"close", false},
        {"rename", true},          {"tmpfile,fsync", true},
        {"tmpfile,close", false},  {"tmpfile,rename", true},
        {"tmpfile,rename", false}, {"link_empty_path,rename", true},
    };
    for (const auto& c : cases) {
        if (c.replacing) {
            std::ofstream{chart} << "an older chart";
        }
        const tool_result result = run(fixture(), {}, with_faults(c.faults));
        EXPECT_EQ(result.exit_code, 1) << c.faults;
        EXPECT_EQ(result.err, "plot-capital: cannot write the chart to " + chart.string() + ": Input/output error\n")
            << c.faults;
        // The summary is printed between finishing the chart (sync, close) and naming it.
        const bool at_the_name = std::string(c.faults).ends_with("rename");
        EXPECT_EQ(result.out.starts_with("lines read "), at_the_name) << c.faults << ": " << result.out;
        if (c.replacing) {
            EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"}) << c.faults;
            EXPECT_EQ(contents_of(chart), "an older chart") << c.faults;
        } else {
            EXPECT_TRUE(fs::is_empty(directory)) << c.faults << ": " << files_in(directory)[0];
        }
        fs::remove(chart);
    }
}

// The chart has its name once renamed, but the name is on disk only once the directory is.
TEST_F(PlotCapital, AFailedSyncOfTheDirectoryIsReported) {
    for (const char* faults : {"fsync_directory", "tmpfile,fsync_directory"}) {
        std::ofstream{chart} << "an older chart";
        const tool_result result = run(fixture(), {}, with_faults(faults));
        EXPECT_EQ(result.exit_code, 1) << faults;
        EXPECT_EQ(result.err, "plot-capital: the chart is " + chart.string() +
                                  " but its directory is not on disk: Input/output error\n")
            << faults;
        EXPECT_EQ(files_in(directory), std::vector<std::string>{"chart.png"}) << faults;
    }
}

// ".plot-capital-", 12 letters or digits, ".png".
bool is_random_name(const std::string& name) {
    const std::string start = ".plot-capital-";
    const std::string end = ".png";
    if (name.size() != start.size() + 12 + end.size() || !name.starts_with(start) || !name.ends_with(end)) {
        return false;
    }
    return std::all_of(name.begin() + long(start.size()), name.end() - long(end.size()),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A named chart is made only under a name nobody has taken: a file planted under the name the
// tool draws (here every name drawn is the same) is neither written nor replaced.
TEST_F(PlotCapital, ANamedChartIsNeverMadeOverAFileOfItsName) {
    const fs::path planted = directory / ".plot-capital-AAAAAAAAAAAA.png";
    std::ofstream{planted} << "planted";
    fs::permissions(planted, fs::perms{0666});
    std::ofstream{chart} << "an older chart";
    const tool_result result = run(fixture(), {}, with_faults("tmpfile,fixed_random"));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "plot-capital: cannot write a chart in " + directory.string() + ": File exists\n");
    EXPECT_EQ(contents_of(planted), "planted");
    EXPECT_EQ(contents_of(chart), "an older chart");
    EXPECT_EQ(files_in(directory), (std::vector<std::string>{".plot-capital-AAAAAAAAAAAA.png", "chart.png"}));
}

// A named chart in the making has a random name, and every signal that ends the tool and can
// be caught removes it first.
TEST_F(PlotCapital, ASignalLeavesNoNamedChart) {
    const rlimit no_core{0, 0};
    rlimit previous{};
    getrlimit(RLIMIT_CORE, &previous);
    setrlimit(RLIMIT_CORE, &no_core);
    const std::string lines = fixture().substr(0, fixture().find('\n', fixture().find('\n') + 1) + 1);
    const std::vector<int> signals{SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGPWR, SIGIO, SIGRTMIN, SIGRTMAX};
    std::set<std::string> names;
    for (const int signal : signals) {
        martingale::pipe_ends input;
        child_process running{tool,          {"-o", chart.string()}, with_faults("tmpfile"),
                              STDOUT_FILENO, STDERR_FILENO,          input.read};
        write_input(input.write, lines);
        ASSERT_TRUE(drained(input.read, child_process::patience)) << "lines not read before signal " << signal;
        const std::vector<std::string> making = files_in(directory);
        ASSERT_EQ(making.size(), 1u) << signal;
        EXPECT_TRUE(is_random_name(making[0])) << making[0];
        EXPECT_EQ(fs::status(directory / making[0]).permissions(), fs::perms{0600}) << "private while it is made";
        names.insert(making[0]);
        EXPECT_EQ(making[0].find(std::to_string(running.pid())), std::string::npos) << making[0];
        const int status = running.stop(signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << martingale::describe_wait_status(status);
        EXPECT_TRUE(fs::is_empty(directory)) << "left after signal " << signal << ": " << files_in(directory)[0];
    }
    EXPECT_EQ(names.size(), signals.size()) << "a name came twice";
    setrlimit(RLIMIT_CORE, &previous);
}

}  // namespace
}  // namespace plot_capital
