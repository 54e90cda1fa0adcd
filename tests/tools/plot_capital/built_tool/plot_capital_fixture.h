#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {

inline const std::string tool = PLOT_CAPITAL_PROGRAM;
inline const std::vector<std::string> plain_environment{"PATH=/usr/bin:/bin"};

std::string contents_of(const std::filesystem::path& path);

// An amount as the summary groups it, from its plain digits: "-1403" as "-1,403".
std::string grouped_amount(const std::string& plain);

// The 40 first lines of the program's output.
std::string fixture();
std::filesystem::path fixture_path();

// Width and height from a PNG's header; zeros when the file is not a PNG.
std::pair<unsigned, unsigned> png_size(const std::filesystem::path& path);

// Whether `bytes` are a PNG from its signature to its IEND chunk.
bool is_whole_png(const std::string& bytes);

// The names in `directory`, in order.
std::vector<std::string> files_in(const std::filesystem::path& directory);

// Writes `text` to the tool's input `fd` in a single write, as into a pipe with room for it;
// fails the test when less is written.
void write_input(int fd, const std::string& text);

// What a fake gnuplot does first, as gnuplot does: it answers the line the tool sends at its
// start to learn whether it runs.
inline constexpr const char* answer_at_start = "IFS= read -r probe; echo 'plot-capital: gnuplot answers' >&2\n";

// Makes `directory`/gnuplot, a shell script that stands in for gnuplot, answering at its start
// (answer_at_start) unless it is one that never `answers`; returns the PATH that finds it
// first.
std::string fake_gnuplot(const std::filesystem::path& directory, const std::string& script, bool answers = true);

// Waits, at most `limit`, until nothing written into the pipe whose read end is `fd` is left
// unread: the reader has taken it all. Returns whether it has.
bool drained(int fd, std::chrono::milliseconds limit);

// How long a test waits for the tool to draw and end: long enough for gnuplot under the
// sanitizers.
inline constexpr std::chrono::seconds drawing_patience{60};

// Waits, at most `limit`, until `path` exists.
bool appears(const std::filesystem::path& path, std::chrono::milliseconds limit);

// The plain environment with the fault-injection shim preloaded, making the calls `faults`
// names fail (see tests/tools/plot_capital/built_tool/fault_injection_shim.cpp).
std::vector<std::string> with_faults(const std::string& faults);

inline const std::string unshare_program = "/usr/bin/unshare";

// Whether this process may make a private mount namespace (`unshare -m`), where a test may
// mount what it needs without touching the host's mounts. Where it may not, the test skips;
// where unshare itself is missing, it skips too, unless the build requires every tool (CI).
bool private_mounts_allowed();
#define SKIP_WITHOUT_PRIVATE_MOUNTS()                                                                \
    do {                                                                                             \
        if (MARTINGALE_REQUIRE_TOOLS && !std::filesystem::exists(::plot_capital::unshare_program)) { \
            FAIL() << ::plot_capital::unshare_program << " is missing (install util-linux)";         \
        }                                                                                            \
        if (!::plot_capital::private_mounts_allowed()) {                                             \
            GTEST_SKIP() << "unshare -m is not permitted here (it needs root or CAP_SYS_ADMIN)";     \
        }                                                                                            \
    } while (false)

// What runs `script` with /bin/sh in a private mount namespace, where a test may mount what
// it needs without touching the host's mounts: unshare_program with these arguments, the
// script given `arguments` as $0, $1, ...
std::vector<std::string> private_mounts_arguments(const std::string& script, const std::vector<std::string>& arguments);

// Runs `script` so, with `input` on its standard input; returns what it says.
tool_result in_private_mounts(const std::string& script, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = plain_environment,
                              const std::string& input = "");

// A fresh directory for each test, with `chart` the output's path in it.
class PlotCapital : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tool run on `input` with `arguments`, drawing `chart` unless they name another
    // output (an option is given once).
    tool_result run(const std::string& input, std::vector<std::string> arguments = {},
                    const std::vector<std::string>& environment = plain_environment);

    std::filesystem::path directory;
    std::filesystem::path chart;
};

}  // namespace plot_capital
