// A signal mask held for a scope: the signals given are blocked while it lives, on top of
// those blocked already, and the mask is as it was once it ends.
#include "plot_capital/system/blocked_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace plot_capital {
namespace {

sigset_t current_mask() {
    sigset_t mask;
    sigprocmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

sigset_t only(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return set;
}

// The test starts with SIGUSR1, SIGUSR2 and SIGTERM unblocked, as ctest starts it.
TEST(BlockedSignals, BlocksTheGivenSignalsForItsScopeOnly) {
    const sigset_t before = current_mask();
    ASSERT_EQ(sigismember(&before, SIGUSR1) + sigismember(&before, SIGUSR2) + sigismember(&before, SIGTERM), 0);
    const blocked_signals outer{only(SIGUSR1)};
    {
        const blocked_signals inner{only(SIGUSR2)};
        const sigset_t mask = current_mask();
        EXPECT_EQ(sigismember(&mask, SIGUSR1), 1);
        EXPECT_EQ(sigismember(&mask, SIGUSR2), 1);
        EXPECT_EQ(sigismember(&mask, SIGTERM), 0);
    }
    const sigset_t mask = current_mask();
    EXPECT_EQ(sigismember(&mask, SIGUSR1), 1);
    EXPECT_EQ(sigismember(&mask, SIGUSR2), 0);
}

TEST(BlockedSignals, EverySignalBlocksAllThatCanBeBlocked) {
    const sigset_t before = current_mask();
    ASSERT_EQ(sigismember(&before, SIGTERM), 0);
    sigset_t mask;
    {
        const blocked_signals all{blocked_signals::every_signal()};
        mask = current_mask();
    }
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGSEGV, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        EXPECT_EQ(sigismember(&mask, signal), 1) << strsignal(signal);
    }
    const sigset_t after = current_mask();
    EXPECT_EQ(sigismember(&after, SIGTERM), 0);
}

}  // namespace
}  // namespace plot_capital
