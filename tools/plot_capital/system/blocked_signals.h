#pragma once

#include <csignal>

namespace plot_capital {

// Holds off the signals of a set for its lifetime: one sent meanwhile stays pending and is
// delivered when the set is unblocked again.
class blocked_signals {
public:
    explicit blocked_signals(const sigset_t& signals);
    ~blocked_signals();
    blocked_signals(const blocked_signals&) = delete;
    blocked_signals& operator=(const blocked_signals&) = delete;

    // Every signal that can be blocked (SIGKILL and SIGSTOP cannot).
    static sigset_t every_signal();

private:
    sigset_t previous_{};
};

}  // namespace plot_capital
