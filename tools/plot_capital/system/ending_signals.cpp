#include "plot_capital/system/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

namespace {

// The registry, for the handler.
volatile std::sig_atomic_t held_group = 0;
std::array<char, 256> pending_name{};
volatile std::sig_atomic_t pending_directory = -1;
volatile std::sig_atomic_t pending = 0;
volatile std::sig_atomic_t input = -1;  // the input to end on the first SIGINT, -1 for none
volatile std::sig_atomic_t null_device = -1;
volatile std::sig_atomic_t interrupted = 0;

// Whether SIGPIPE and SIGXFSZ were ignored when the tool started.
bool pipe_signal_ignored_at_start = false;
bool file_size_signal_ignored_at_start = false;

std::vector<int> make_ending_signals() {
    std::vector<int> signals{SIGHUP,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGABRT, SIGSEGV, SIGBUS,   SIGFPE,  SIGILL,
                             SIGTRAP, SIGSYS,  SIGPWR,  SIGIO,   SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

extern "C" void on_ending_signal(int signal) {
    const int saved_errno = errno;
    if (signal == SIGINT && input >= 0 && interrupted == 0) {
        interrupted = 1;
        dup2(null_device, input);
        errno = saved_errno;
        return;
    }
    if (const pid_t group = held_group; group > 0) {
        kill(-group, SIGKILL);
    }
    if (pending != 0) {
        unlinkat(pending_directory, pending_name.data(), 0);
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    // Delivered, with its default action, once the handler returns. A fault the handler
    // returns to comes again and ends the tool the same way.
    raise(signal);
    errno = saved_errno;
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

void set_signal_actions() {
    pipe_signal_ignored_at_start = std::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
    file_size_signal_ignored_at_start = std::signal(SIGXFSZ, SIG_IGN) == SIG_IGN;
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigfillset(&action.sa_mask);   // one ending at a time
    action.sa_flags = SA_RESTART;  // a read restarted after the first SIGINT reads /dev/null
    std::vector<int> signals = ending_signals();
    signals.push_back(SIGINT);
    for (const int signal : signals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

sigset_t signals_ignored_for_the_tool_alone() {
    sigset_t set;
    sigemptyset(&set);
    if (!pipe_signal_ignored_at_start) {
        sigaddset(&set, SIGPIPE);
    }
    if (!file_size_signal_ignored_at_start) {
        sigaddset(&set, SIGXFSZ);
    }
    return set;
}

void end_group_on_ending_signals(pid_t group) noexcept { held_group = group; }

void forget_group() noexcept { held_group = 0; }

void remove_on_ending_signals(int directory_fd, const std::string& name) {
    if (name.size() >= pending_name.size()) {
        return;
    }
    std::memcpy(pending_name.data(), name.c_str(), name.size() + 1);
    pending_directory = directory_fd;
    pending = 1;
}

void keep_on_ending_signals() noexcept { pending = 0; }

interrupt_ends_input::interrupt_ends_input(int input_fd) {
    // SIGINT ignored when the tool started is left alone by set_signal_actions(), and so here.
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler != on_ending_signal) {
        return;
    }
    null_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_fd_ < 0) {
        throw chart_error(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }
    null_device = null_fd_;
    interrupted = 0;
    input = input_fd;
}

interrupt_ends_input::~interrupt_ends_input() {
    if (null_fd_ < 0) {
        return;
    }
    input = -1;
    null_device = -1;
    close(null_fd_);
}

}  // namespace plot_capital
