// One exact answer against its yardstick: martingale-odds answering one rule set at a time,
// horizon 10^9 series, over a grid of tables, bets a series and bankrolls, each run timed
// as a whole process beside `martingale-lines 1 1` (the first period played once), with its
// peak memory. A run is over when it takes more than three times the yardstick or more
// than 64 MB. The figures are printed, not checked: the machine's load moves them.
//
//   odds_answer_grid [--quick] [--runs K]
//
// --quick answers three cases (a smoke run); --runs K takes each case's median of K runs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct process_run {
    double seconds = 0;
    long peak_kilobytes = 0;
    int exit_code = -1;  // -1 when it did not end by itself
};

// Runs the program with its output thrown away, timed from start to its end.
process_run run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    process_run result;
    if (pid < 0) return result;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peak_kilobytes = usage.ru_maxrss;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

process_run median_of(int runs, const std::vector<std::string>& arguments) {
    std::vector<process_run> all;
    for (int i = 0; i < runs; ++i) all.push_back(run(arguments));
    std::sort(all.begin(), all.end(), [](const process_run& a, const process_run& b) { return a.seconds < b.seconds; });
    return all[all.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            quick = true;
        } else if (argument == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: odds_answer_grid [--quick] [--runs K]\n");
            return 2;
        }
    }
    const process_run yardstick = median_of(std::max(runs, 3), {MARTINGALE_LINES_PROGRAM, "1", "1"});
    if (yardstick.exit_code != 0) {
        std::fprintf(stderr, "odds_answer_grid: martingale-lines 1 1 failed\n");
        return 1;
    }
    const double budget = 3 * yardstick.seconds;
    std::printf("yardstick: martingale-lines 1 1 takes %.3f s; an answer may take %.3f s and 64 MB\n",
                yardstick.seconds, budget);
    std::printf("%-6s %5s %12s %9s %8s %7s  %s\n", "win", "bets", "bankroll", "seconds", "MB", "ratio", "");
    const std::vector<std::string> wins =
        quick ? std::vector<std::string>{"18/37"} : std::vector<std::string>{"1/2", "18/37", "18/38", "0.499", "0.501"};
    const std::vector<int> bets = quick ? std::vector<int>{10} : std::vector<int>{1, 2, 3, 4, 5, 6, 8, 10, 15, 20};
    const std::vector<std::string> bankrolls = {"1000", "1000000", "1000000000"};
    int cases = 0, over = 0, refused = 0;
    for (const auto& win : wins) {
        for (const int n : bets) {
            for (const auto& bankroll : bankrolls) {
                const process_run answer =
                    median_of(runs, {MARTINGALE_ODDS_PROGRAM, "--win", win, "--bets", std::to_string(n), "--bankroll",
                                     bankroll, "--series", "1000000000"});
                ++cases;
                const double megabytes = static_cast<double>(answer.peak_kilobytes) / 1024;
                const char* mark = "";
                if (answer.exit_code != 0) {
                    mark = "refused";
                    ++refused;
                } else if (answer.seconds > budget || megabytes > 64) {
                    mark = "over";
                    ++over;
                }
                std::printf("%-6s %5d %12s %9.3f %8.1f %7.2f  %s\n", win.c_str(), n, bankroll.c_str(), answer.seconds,
                            megabytes, answer.seconds / yardstick.seconds, mark);
            }
        }
    }
    std::printf("%d cases: %d within, %d over, %d refused\n", cases, cases - over - refused, over, refused);
    return 0;
}
