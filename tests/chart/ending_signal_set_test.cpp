// The signals held off while a named temporary chart is made and its removal arranged: every
// one that would end the tool with the file left behind, SIGINT (whose second coming ends
// the tool) among them, so that none comes between the two.
#include <gtest/gtest.h>

#include <csignal>

#include "plot_capital/system/named_file_cleanup.h"

namespace plot_capital {
namespace {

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

}  // namespace
}  // namespace plot_capital
