#include "plot_capital/system/named_file_cleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace plot_capital {

namespace {

// The pending file, for the signal handler: its directory and its name there.
std::array<char, 256> pending_name{};
volatile std::sig_atomic_t pending_directory = -1;
volatile std::sig_atomic_t pending = 0;

extern "C" void remove_pending_and_end(int signal) { remove_pending_file_and_end(signal); }

std::vector<int> make_ending_signals() {
    std::vector<int> signals{SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGABRT, SIGSEGV, SIGBUS,   SIGFPE,  SIGILL,
                             SIGTRAP, SIGSYS,  SIGPWR,  SIGIO,   SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

}  // namespace

const std::vector<int>& ending_signals() {
    static const std::vector<int> signals = make_ending_signals();
    return signals;
}

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals()) {
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGINT);
    return set;
}

void remove_on_ending_signals(int directory_fd, const std::string& name) {
    if (name.size() >= pending_name.size()) {
        return;
    }
    std::memcpy(pending_name.data(), name.c_str(), name.size() + 1);
    pending_directory = directory_fd;
    pending = 1;
    for (const int signal : ending_signals()) {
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
    for (const int signal : ending_signals()) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == remove_pending_and_end) {
            std::signal(signal, SIG_DFL);
        }
    }
}

void remove_pending_file_and_end(int signal) noexcept {
    if (pending != 0) {
        unlinkat(pending_directory, pending_name.data(), 0);
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    // Delivered, with its default action, when the handler returns. A fault the handler
    // returns to comes again and ends the tool the same way.
    raise(signal);
}

}  // namespace plot_capital
