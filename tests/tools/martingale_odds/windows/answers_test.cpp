// martingale-odds.exe run as a process: its answers reach standard output in the Windows text
// form, in each of its forms, the simulated players' estimates depend on the seed alone and not
// on the threads, a command line it refuses (a chart among them: charts are drawn on POSIX
// systems only) is said on standard error with nothing on standard output and status 2, and
// it ends with 141 once the reader has gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "martingale_odds/command_line/command_line.h"
#include "tests/program/windows/started_program.h"
#include "tests/reporting/windows/crlf_stream.h"

namespace martingale::odds {
namespace {

const std::string odds_path = MARTINGALE_ODDS_PROGRAM;

// Runs martingale-odds.exe with `arguments` (one command line, as Windows passes it) to its end.
finished_program run_odds(const std::string& arguments) { return run_to_end(odds_path, arguments); }

TEST(OddsProgram, AnswersInEachFormInTheWindowsTextForm) {
    struct known_answer {
        const char* arguments;
        std::string output;
    };
    const std::vector<known_answer> answers{
        {"--bankroll 1000 --series 1000",
         "win                         fair: 1/2 a bet\n"
         "bets                        10 at most a series, staking 1 to 512 units; a lost series costs 1023\n"
         "bankroll                    1000 units, ruined once the capital is -1000 or lower (drawdown)\n"
         "series                      1000\n"
         "series lost                 0.0009765625 (1 in 1024)\n"
         "mean gain                   0 units a series\n"
         "ruined within 1000 series   0.2644465569 (1 in 3.781)\n"
         "median series of ruin       3678\n"
         "90% ruined by series        113908\n"
         "99% ruined by series        11489619\n"
         "mean series of ruin         infinite: ruin is certain, but its mean time is not finite\n"
         "this generator's path       ruined at series 645, sooner than 85.57322334% of players\n"},
        {"--win single-zero --bankroll 1023 --series 1000 --format json",
         "[\n"
         "  {\"win\": \"single-zero\", \"bets\": 10, \"bankroll\": 1023, \"rule\": \"drawdown\", \"series\": 1000, "
         "\"series_lost\": 0.001275025201, \"mean_gain\": -0.3056258062, \"ruin_within\": 0.3647224484, "
         "\"median_series_to_ruin\": 1848, \"quantile_90_series_to_ruin\": 11607, \"quantile_99_series_to_ruin\": "
         "39776, \"mean_series_to_ruin\": 4638.105849}\n"
         "]\n"},
        // Numbers wider than 32 bits, and a chance far below a double's range.
        {"--bankroll 1000000000000 --series 1000000000000 --format csv",
         "win,bets,bankroll,rule,series,target,series_lost,mean_gain,ruin_within,median_series_to_ruin,"
         "quantile_90_series_to_ruin,quantile_99_series_to_ruin,mean_series_to_ruin,target_first,mean_series_to_end,"
         "risk,smallest_bankroll,this_path_ruin_series,this_path_percentile,players\n"
         "fair,10,1000000000000,drawdown,1000000000000,,0.0009765625,0,2.14832e-164040868,>1000000000000,"
         ">1000000000000,>1000000000000,infinite,,,,,16945859131471389,,\n"},
    };
    for (const known_answer& a : answers) {
        SCOPED_TRACE(a.arguments);
        const finished_program run = run_odds(a.arguments);
        EXPECT_EQ(run.status, std::optional<DWORD>{0});
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.output, with_crlf(a.output));
    }
}

TEST(OddsProgram, PlayersGiveTheSameEstimatesForASeedOnAnyNumberOfThreads) {
    const std::string players = "--bankroll 1000 --series 1000 --players 20000 --seed 7";
    const finished_program own_threads = run_odds(players);
    ASSERT_EQ(own_threads.status, std::optional<DWORD>{0}) << own_threads.errors;
    EXPECT_NE(own_threads.output.find("\r\n  20000 players             0."), std::string::npos) << own_threads.output;
    EXPECT_TRUE(every_line_ends_in_cr_lf(own_threads.output)) << own_threads.output;
    for (const char* threads : {"1", "2", "3", "16"}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(run_odds(players + " --threads " + threads).output, own_threads.output);
    }
    EXPECT_NE(run_odds("--bankroll 1000 --series 1000 --players 20000 --seed 8").output, own_threads.output)
        << "another seed plays other players";
}

TEST(OddsProgram, HelpAndVersionAreWrittenInTheWindowsTextForm) {
    const finished_program help = run_odds("--help");
    ASSERT_EQ(help.status, std::optional<DWORD>{0});
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.output.rfind(with_crlf(std::string(usage_line) + "\n"), 0), 0u) << help.output;
    EXPECT_NE(help.output.find("\r\n  --players K    also simulate K players"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("\r\n  --chart FILE   not on Windows: charts are drawn on POSIX systems only\r\n"),
              std::string::npos)
        << help.output;
    EXPECT_TRUE(every_line_ends_in_cr_lf(help.output)) << help.output;
    EXPECT_TRUE(help.output.ends_with(".\r\n")) << help.output;
    EXPECT_EQ(run_odds("--bets 0 --help").output, help.output) << "the help wins over a refusal";

    const finished_program version = run_odds("--version");
    EXPECT_EQ(version.status, std::optional<DWORD>{0});
    EXPECT_EQ(version.output, "martingale-odds " MARTINGALE_VERSION "\r\n");
    EXPECT_EQ(version.errors, "");
}

TEST(OddsProgram, ARefusalSaysWhyOnStandardErrorAndWritesNothing) {
    const std::string usage = std::string(usage_line) + "\n";
    struct refusal {
        const char* arguments;
        std::string errors;
    };
    const std::vector<refusal> refusals{
        {"--colour", "martingale-odds: unknown option: --colour\n" + usage},
        {"--bets 31", "martingale-odds: --bets is too large: 31 (at most 30)\n" + usage},
        {"--bankroll 1000 --threads 2", "martingale-odds: --threads is for --players\n" + usage},
        {"--bankroll 1000 --chart odds.png",
         "martingale-odds: --chart is not available on this system: charts are drawn on POSIX systems only\n" + usage},
        // A question the command line allows but that cannot be answered exactly within the
        // work an answer is given.
        {"--bets 2 --bankroll 1000 --series 1000000000000",
         "martingale-odds: this needs more work than an exact answer is given; try fewer series or a smaller "
         "bankroll\n"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.arguments);
        const finished_program run = run_odds(r.arguments);
        EXPECT_EQ(run.status, std::optional<DWORD>{2});
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, with_crlf(r.errors));
    }
    EXPECT_EQ(GetFileAttributesA("odds.png"), INVALID_FILE_ATTRIBUTES) << "no chart is drawn";
}

TEST(OddsProgram, EndsWith141OnceTheReaderGoes) {
    anonymous_pipe output;
    output.read.close();
    started_program program{odds_path, "--bankroll 1000 --series 1000", nullptr, output.write.get(), nullptr};
    output.write.close();
    EXPECT_EQ(program.wait_for(patience), std::optional<DWORD>{141});
}

}  // namespace
}  // namespace martingale::odds
