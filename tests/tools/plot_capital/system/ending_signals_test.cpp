// What a signal that ends the tool does. The signals held off while a registration is made:
// every one that would end the tool with the registration split from what it registers,
// SIGINT (whose second coming ends the tool) among them. The named temporary chart, used
// where a file system makes no unnamed files: the signals that end the tool remove it first,
// a second Ctrl-C included, and a signal ignored by whoever started the tool stays ignored.
// Each of those cases runs in a forked child that says when it is ready.
#include "plot_capital/system/ending_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/support/read_with_deadline.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;

TEST(EndingSignalSet, HoldsEveryEndingSignalAndSigint) {
    const sigset_t set = ending_signal_set();
    for (const int signal : ending_signals()) {
        EXPECT_EQ(sigismember(&set, signal), 1) << strsignal(signal);
    }
    EXPECT_EQ(sigismember(&set, SIGINT), 1);
    // Signals that do not end the tool are not held off.
    EXPECT_EQ(sigismember(&set, SIGCHLD), 0);
    EXPECT_EQ(sigismember(&set, SIGXFSZ), 0);
}

class NamedFileCleanup : public testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp != nullptr ? tmp : "/tmp") / "named-file-cleanup-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        pending = directory / ".plot-capital-pending.png";
        std::ofstream{pending} << "half a chart";
        directory_fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(directory_fd, 0);
    }
    void TearDown() override {
        close(directory_fd);
        fs::remove_all(directory);
    }

    // Forks a child that arranges the removal of `pending` (with `ignored` ignored before),
    // with Ctrl-C ending its input, says "ready", and says "input ended" when its input ends.
    pid_t start_child(int ignored = 0) {
        said = std::make_unique<martingale::pipe_ends>();
        const pid_t child = fork();
        if (child == 0) {
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            if (ignored != 0) {
                std::signal(ignored, SIG_IGN);
            }
            set_signal_actions();
            const interrupt_ends_input interrupt{input.read};
            remove_on_ending_signals(directory_fd, pending.filename());
            (void)!write(said->write, "ready", 5);
            char byte;
            while (read(input.read, &byte, 1) > 0) {
            }
            (void)!write(said->write, "input ended", 11);
            for (;;) {
                pause();
            }
        }
        said->close_write();
        return child;
    }

    bool child_says(const std::string& word) {
        const auto text = martingale::read_until(said->read, word.size(), martingale::from_now(patience));
        return text == word;
    }

    // The child's wait status, or -1 when it is still running after `patience` (then killed).
    static int end_of(pid_t child, std::chrono::milliseconds limit = patience) {
        const auto until = martingale::from_now(limit);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            usleep(1000);
        }
        return status;
    }

    static constexpr std::chrono::milliseconds patience = martingale::child_process::patience;
    fs::path directory;
    int directory_fd = -1;
    fs::path pending;
    martingale::pipe_ends input;                  // the child's input, held open here
    std::unique_ptr<martingale::pipe_ends> said;  // what the child says
};

TEST_F(NamedFileCleanup, EveryEndingSignalRemovesTheFileFirst) {
    // Every signal that ends a process by default and can be caught, SIGINT (below), SIGXFSZ
    // (which the tool ignores) and SIGPIPE (likewise) aside.
    std::vector<int> signals{SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGABRT, SIGSEGV, SIGBUS,   SIGFPE,  SIGILL,
                             SIGTRAP, SIGSYS,  SIGPWR,  SIGIO,   SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    for (const int signal : signals) {
        std::ofstream{pending} << "half a chart";
        const pid_t child = start_child();
        ASSERT_TRUE(child_says("ready")) << signal;
        kill(child, signal);
        const int status = end_of(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << martingale::describe_wait_status(status);
        EXPECT_FALSE(fs::exists(pending)) << "left after signal " << signal;
    }
}

TEST_F(NamedFileCleanup, TheFirstCtrlCEndsTheInputAndTheSecondRemovesTheFile) {
    const pid_t child = start_child();
    ASSERT_TRUE(child_says("ready"));
    kill(child, SIGINT);
    ASSERT_TRUE(child_says("input ended"));
    EXPECT_TRUE(fs::exists(pending));
    kill(child, SIGINT);
    const int status = end_of(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << martingale::describe_wait_status(status);
    EXPECT_FALSE(fs::exists(pending));
}

TEST_F(NamedFileCleanup, AnIgnoredSignalStaysIgnored) {
    const pid_t child = start_child(SIGHUP);
    ASSERT_TRUE(child_says("ready"));
    kill(child, SIGHUP);  // an ignored signal is dropped as it is sent
    // A caught SIGHUP, pending before this SIGINT, would end the child before it says so.
    kill(child, SIGINT);
    EXPECT_TRUE(child_says("input ended"));
    kill(child, SIGTERM);
    const int status = end_of(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << martingale::describe_wait_status(status);
}

}  // namespace
}  // namespace plot_capital
