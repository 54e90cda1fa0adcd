// martingale-odds run as a process: its refusals, its help, and its ends on a reader that
// has gone and on a failed write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/pipe_ends.h"
#include "tests/tools/martingale_odds/built_command/odds_run.h"

namespace martingale::odds {
namespace {

const std::string usage_start = "usage: martingale-odds [--win P]";

TEST(OddsCommand, ABadRequestWritesNothingSaysWhyAndExits2) {
    struct bad_request {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<bad_request> cases{
        {{"--win", "1/0"}, "--win has a zero denominator: 1/0"},
        {{"--bets", "31"}, "--bets is too large: 31 (at most 30)"},
        {{"--bankroll", "-1"}, "--bankroll is negative: -1"},
        {{"--risk", "0.5"}, "--risk needs --series: the risk is of ruin within that many series"},
        {{"--rule", "half"}, "--rule is not a known rule: half (drawdown or cover)"},
        {{"--bankroll", "1,2,3,4,5,6,7,8,9,10,11", "--series", "1,2,3,4,5,6,7,8,9,10", "--win",
          "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,0.45", "--bets", "1,2,3,4,5,6,7,8,9,10"},
         "the lists make more than 10000 rule sets"},
        {{"--bankroll", "10", "--chart", "odds.gif"}, "--chart odds.gif: the name must end in .png, .svg or .pdf"},
        {{"--chart", "odds.png"}, "--chart needs --bankroll"},
        {{"--bankroll", "10", "--chart", "odds\x1b[2J"}, "--chart \"odds\\x1b[2J\": the name must end in"},
    };
    for (const bad_request& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const finished_run run = run_command(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << describe_wait_status(run.status);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.starts_with("martingale-odds: " + c.message)) << run.errors;
        EXPECT_NE(run.errors.find("\n" + usage_start), std::string::npos) << run.errors;
    }
}

TEST(OddsCommand, HelpAndVersion) {
    const finished_run help = run_command({"--bets", "0", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.output.starts_with(usage_start)) << help.output;
    for (const char* option : {"--win", "--bets", "--bankroll", "--rule", "--series", "--target", "--risk", "--players",
                               "--seed", "--threads", "--format", "--chart", "--version"}) {
        EXPECT_NE(help.output.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    const finished_run version = run_command({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, "martingale-odds " MARTINGALE_VERSION "\n");
}

}  // namespace
}  // namespace martingale::odds
