// The built tool's progress line: on a terminal (a pseudo-terminal, as a terminal window or
// tmux gives) while a long input is read, erased before the summary; nothing of it where
// standard error is a file or a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/walk_lines.h"

namespace plot_capital {
namespace {

using martingale::child_process;
using namespace std::chrono_literals;

constexpr std::int64_t batch_lines = 4096;
constexpr int max_batches = 400;

// Lines `from` to `to` of a walk that loses series at the generator's rate.
std::string walk_lines(std::int64_t from, std::int64_t to) {
    std::string text;
    for (std::int64_t k = from; k <= to; ++k) {
        text += line_text(printed_at(k, losses_at_rate(k))) + "\n";
    }
    return text;
}

bool write_whole(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) {
            return false;
        }
        at += std::size_t(n);
    }
    return true;
}

// Appends what `fd` has to give within `wait` to `text`; returns false at its end.
bool take_available(int fd, std::string& text, std::chrono::milliseconds wait) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, int(wait.count())) <= 0) {
        return true;
    }
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
        return false;  // EIO once the terminal's last other end has closed
    }
    text.append(chunk, std::size_t(n));
    return true;
}

// A run of the tool on an input fed in batches with a pause between them, as a long run
// through a pipe comes, its standard error on `error_fd`. Feeding ends once `enough` says so
// (it is asked after each batch, with `error_text` the terminal's text when `terminal` is
// one) or after `batches`.
struct fed_run {
    int status = -1;
    std::string out;
    std::string terminal_text;
};

fed_run run_fed_slowly(int error_fd, int terminal, int batches, const std::function<bool(const std::string&)>& enough,
                       const std::string& output) {
    fed_run result;
    martingale::pipe_ends input;
    const captured out;
    std::signal(SIGPIPE, SIG_IGN);
    child_process running{tool, {"-o", output}, plain_environment, out.fd(), error_fd, input.read};
    input.close_read();
    if (terminal >= 0) {
        close(error_fd);  // the child's is then the terminal's last other end
    }
    std::int64_t written = 0;
    for (int batch = 0; batch < batches; ++batch) {
        if (!write_whole(input.write, walk_lines(written + 1, written + batch_lines))) {
            break;
        }
        written += batch_lines;
        if (terminal >= 0) {
            take_available(terminal, result.terminal_text, 50ms);
        } else {
            std::this_thread::sleep_for(50ms);
        }
        if (enough(result.terminal_text)) {
            break;
        }
    }
    write_whole(input.write, walk_lines(written + 1, written + 10));
    input.close_write();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (terminal >= 0 && take_available(terminal, result.terminal_text, 100ms) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    const std::optional<int> status = running.wait_for(60s);
    result.status = status ? *status : -1;
    result.out = out.text();
    return result;
}

// A pseudo-terminal 100 columns wide: the end the test reads (`terminal`) and the one the tool
// writes to (`other_end`), or -1 for both when it cannot be had.
struct pseudo_terminal {
    int terminal = -1;
    int other_end = -1;
};

pseudo_terminal open_terminal_100_wide() {
    pseudo_terminal ends;
    ends.terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (ends.terminal < 0 || grantpt(ends.terminal) != 0 || unlockpt(ends.terminal) != 0) {
        return {};
    }
    ends.other_end = open(ptsname(ends.terminal), O_RDWR | O_NOCTTY);
    const winsize size{.ws_row = 24, .ws_col = 100, .ws_xpixel = 0, .ws_ypixel = 0};
    if (ends.other_end < 0 || ioctl(ends.other_end, TIOCSWINSZ, &size) != 0) {
        return {};
    }
    return ends;
}

TEST_F(PlotCapital, ShowsItsProgressOnATerminalAndErasesItBeforeTheSummary) {
    const auto [terminal, other_end] = open_terminal_100_wide();
    ASSERT_GE(other_end, 0);
    const fed_run run = run_fed_slowly(
        other_end, terminal, max_batches,
        [](const std::string& text) { return text.find(" lines/s") != std::string::npos; }, chart.string());
    close(terminal);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << martingale::describe_wait_status(run.status);
    EXPECT_TRUE(run.out.starts_with("lines read ")) << run.out;
    // What went to the terminal, cut at each return to the line's start: the lines drawn
    // ("4,096 lines, series 40,960,000, 8.2 k lines/s", at whole batches), then the blank
    // that erases them, the cursor left at the start of the line for the summary.
    const std::string& shown = run.terminal_text;
    ASSERT_TRUE(shown.starts_with("\r") && shown.ends_with("\r")) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
    std::vector<std::string> drawn;
    for (std::size_t at = 1; at < shown.size(); at = shown.find('\r', at) + 1) {
        drawn.push_back(shown.substr(at, shown.find('\r', at) - at));
    }
    ASSERT_GE(drawn.size(), 2u) << shown;
    const std::string blank = drawn.back();
    drawn.pop_back();
    EXPECT_EQ(blank.find_first_not_of(' '), std::string::npos) << shown;
    for (const std::string& line : drawn) {
        EXPECT_LE(line.size(), blank.size()) << line;
        EXPECT_LT(line.size(), 100u) << line;
        const auto lines_end = line.find(" lines, series ");
        ASSERT_NE(lines_end, std::string::npos) << line;
        std::string digits = line.substr(0, lines_end);
        std::erase(digits, ',');
        const std::int64_t lines = std::stoll(digits);
        EXPECT_EQ(lines % batch_lines, 0) << line;
        std::string series = line.substr(lines_end + std::string(" lines, series ").size());
        series.resize(series.find(", "));
        std::erase(series, ',');
        EXPECT_EQ(std::stoll(series), 10000 * lines) << line;
        EXPECT_NE(line.find(" lines/s"), std::string::npos) << line;
    }
}

// A terminal narrowed from 100 columns to 30 while the line shows: the line it had drawn is
// cleared row by row (a terminal that reflows it has wrapped it onto two), and the lines
// after are narrower than the new width.
TEST_F(PlotCapital, FollowsATerminalNarrowedWhileItShowsTheProgress) {
    const pseudo_terminal ends = open_terminal_100_wide();
    ASSERT_GE(ends.other_end, 0);
    const int terminal = ends.terminal;  // a variable of its own, for the lambda to capture
    winsize size{.ws_row = 24, .ws_col = 30, .ws_xpixel = 0, .ws_ypixel = 0};
    std::size_t narrowed_at = std::string::npos;  // in the terminal's text
    const fed_run run = run_fed_slowly(
        ends.other_end, terminal, max_batches,
        [&](const std::string& text) {
            if (narrowed_at == std::string::npos) {
                if (text.find(" lines/s") == std::string::npos) {
                    return false;
                }
                narrowed_at = text.size();
                return ioctl(terminal, TIOCSWINSZ, &size) != 0;
            }
            // A few lines drawn at the new width.
            return std::count(text.begin() + static_cast<std::ptrdiff_t>(narrowed_at), text.end(), '\r') > 3;
        },
        chart.string());
    close(terminal);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << martingale::describe_wait_status(run.status);
    ASSERT_NE(narrowed_at, std::string::npos);
    const std::string& shown = run.terminal_text;
    const std::string last_wide = shown.substr(shown.rfind('\r', narrowed_at - 1) + 1);
    const std::size_t cleared = shown.find("\r\033[K\033[A\033[K", narrowed_at);
    ASSERT_NE(cleared, std::string::npos) << shown.substr(narrowed_at);
    // What follows the clearing: each line drawn over the one before, then the blank.
    const std::string after = shown.substr(cleared + std::string("\r\033[K\033[A\033[K").size());
    std::size_t lines = 0;
    for (std::size_t at = 0; at < after.size(); at = after.find('\r', at) + 1, ++lines) {
        const std::string line = after.substr(at, after.find('\r', at) - at);
        EXPECT_LT(line.size(), 30u) << line;
        if (after.find('\r', at) == std::string::npos) {
            break;
        }
    }
    EXPECT_GE(lines, 2u) << after;
    EXPECT_GT(last_wide.find(" lines/s"), 30u) << last_wide;
}

TEST_F(PlotCapital, ShowsNoProgressWhereStandardErrorIsAFileOrAPipe) {
    const auto never = [](const std::string&) { return false; };
    // Eight pauses of 50 ms: time enough for a terminal to show the progress (see above).
    const captured file;
    const fed_run to_file = run_fed_slowly(file.fd(), -1, 8, never, chart.string());
    EXPECT_TRUE(WIFEXITED(to_file.status) && WEXITSTATUS(to_file.status) == 0);
    EXPECT_EQ(file.text(), "");
    EXPECT_TRUE(to_file.out.starts_with("lines read ")) << to_file.out;

    martingale::pipe_ends errors;
    const fed_run to_pipe = run_fed_slowly(errors.write, -1, 8, never, chart.string());
    errors.close_write();
    EXPECT_TRUE(WIFEXITED(to_pipe.status) && WEXITSTATUS(to_pipe.status) == 0);
    std::string said;
    for (int reads = 0; reads < 100 && take_available(errors.read, said, 100ms); ++reads) {
    }
    EXPECT_EQ(said, "");
    EXPECT_EQ(to_pipe.out, to_file.out);
}

}  // namespace
}  // namespace plot_capital
