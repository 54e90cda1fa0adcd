#include "tools/plot_capital/named_file_cleanup.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace plot_capital {

namespace {

constexpr std::array ending_signals{SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
std::array<char, 4096> pending_path{};  // the temporary file, for the signal handler
volatile std::sig_atomic_t pending = 0;

extern "C" void remove_pending_and_end(int signal) { remove_pending_file_and_end(signal); }

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals) {
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

ending_signals_blocked::ending_signals_blocked() {
    const sigset_t set = ending_set();
    sigprocmask(SIG_BLOCK, &set, &previous_);
}

ending_signals_blocked::~ending_signals_blocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void remove_on_ending_signals(const std::string& path) {
    if (path.size() >= pending_path.size()) {
        return;
    }
    std::memcpy(pending_path.data(), path.c_str(), path.size() + 1);
    pending = 1;
    for (const int signal : ending_signals) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) {
            struct sigaction removal {};
            removal.sa_handler = remove_pending_and_end;
            sigemptyset(&removal.sa_mask);
            sigaction(signal, &removal, nullptr);
        }
    }
}

void keep_on_ending_signals() {
    pending = 0;
    for (const int signal : ending_signals) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == remove_pending_and_end) {
            std::signal(signal, SIG_DFL);
        }
    }
}

void remove_pending_file_and_end(int signal) noexcept {
    if (pending != 0) {
        unlink(pending_path.data());
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    raise(signal);  // delivered, with its default action, when the handler returns
}

}  // namespace plot_capital
