#include "plot_capital/system/blocked_signals.h"

namespace plot_capital {

blocked_signals::blocked_signals(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &previous_); }

blocked_signals::~blocked_signals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

sigset_t blocked_signals::every_signal() {
    sigset_t all;
    sigfillset(&all);
    return all;
}

}  // namespace plot_capital
