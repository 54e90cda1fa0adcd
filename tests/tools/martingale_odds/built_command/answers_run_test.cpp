// martingale-odds run as a process on real questions: the README's examples as the README shows
// them, this generator's ruin as martingale-lines finds it, the table forms read back, the
// chart, and its ends on a reader that has gone and on a failed write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pipe_ends.h"
#include "tests/tools/martingale_odds/built_command/odds_run.h"
#include "tests/tools/martingale_odds/output/json_checker.h"

namespace martingale::odds {
namespace {

namespace fs = std::filesystem;

// The README's examples of the command: each "$ build/release/martingale-odds ..." line of a
// console block, and the lines under it up to the block's end.
struct readme_example {
    std::vector<std::string> arguments;
    std::string output;
};

std::vector<readme_example> readme_examples() {
    std::ifstream readme{std::string(MARTINGALE_SOURCE_DIR) + "/README.md"};
    std::vector<readme_example> examples;
    const std::string prompt = "$ build/release/martingale-odds";
    bool in_example = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with(prompt)) {
            readme_example example;
            std::istringstream words{line.substr(prompt.size())};
            for (std::string word; words >> word;) {
                example.arguments.push_back(word);
            }
            examples.push_back(example);
            in_example = true;
        } else if (in_example && line.starts_with("```")) {
            in_example = false;
        } else if (in_example) {
            examples.back().output += line + "\n";
        }
    }
    return examples;
}

TEST(OddsAnswers, TheReadmeExamplesAreWhatTheCommandWrites) {
    const std::vector<readme_example> examples = readme_examples();
    ASSERT_EQ(examples.size(), 2u) << "the README shows two examples of martingale-odds";
    for (const readme_example& example : examples) {
        SCOPED_TRACE(testing::PrintToString(example.arguments));
        const finished_run run = run_command(example.arguments);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.output, example.output);
    }
}

// The value of `key` in the first object of the JSON the command writes for `arguments`.
std::string json_value(const std::vector<std::string>& arguments, const std::string& key) {
    std::vector<std::string> with_form = arguments;
    with_form.insert(with_form.end(), {"--format", "json"});
    const finished_run run = run_command(with_form);
    const auto objects = json_checker::objects_of(run.output);
    if (run.exit_code != 0 || !objects || objects->empty() || !objects->front().contains(key)) {
        return "no " + key + " in: " + run.output + run.errors;
    }
    return objects->front().at(key);
}

// The series, numbered from 0, of martingale-lines --ruin `bankroll`.
std::uint64_t lines_ruin_series(std::uint64_t bankroll) {
    const finished_run run =
        run_command({"--ruin", std::to_string(bankroll)}, child_process::inherited, MARTINGALE_LINES);
    const std::size_t at = run.output.find("\nseries: ");
    return at == std::string::npos ? 0 : std::stoull(run.output.substr(at + 9));
}

TEST(OddsAnswers, ThisGeneratorsRuinIsTheSeriesAfterMartingaleLinesSeriesNumber) {
    // 1403 and 1404 lie either side of a record low of the path (its capital after series
    // number 644 is -1403).
    for (const std::uint64_t bankroll : {std::uint64_t{1}, std::uint64_t{1000}, std::uint64_t{1403},
                                         std::uint64_t{1404}, std::uint64_t{2287}, std::uint64_t{5000}}) {
        SCOPED_TRACE(bankroll);
        const std::uint64_t series = lines_ruin_series(bankroll);
        ASSERT_GT(series, 0u);
        EXPECT_EQ(json_value({"--bankroll", std::to_string(bankroll)}, "this_path_ruin_series"),
                  std::to_string(series + 1));
        // A cover player stakes a whole series of 1023 units: ruined where a drawdown player
        // with 1022 units less is.
        EXPECT_EQ(
            json_value({"--bankroll", std::to_string(bankroll + 1022), "--rule", "cover"}, "this_path_ruin_series"),
            std::to_string(series + 1));
    }
    // A cover player who cannot stake a first series of 1023 units is ruined at once, as every
    // player is.
    EXPECT_EQ(json_value({"--bankroll", "1022", "--rule", "cover"}, "this_path_ruin_series"), "0");
    EXPECT_EQ(json_value({"--bankroll", "1022", "--rule", "cover"}, "this_path_percentile"), "0");
    // Only in the program's own game.
    EXPECT_TRUE(json_value({"--bankroll", "1000", "--win", "single-zero"}, "this_path_ruin_series").starts_with("no "));
    EXPECT_TRUE(json_value({"--bankroll", "1000", "--bets", "9"}, "this_path_ruin_series").starts_with("no "));
}

TEST(OddsAnswers, ThisGeneratorsPathIsPlacedByTheChanceOfRuinByItsSeries) {
    // Ruined at series s, the path goes sooner than the players not ruined within s series:
    // 100 x (1 - the ruin within a horizon of s), whatever the horizon asked.
    for (const std::vector<std::string>& rules : std::vector<std::vector<std::string>>{
             {"--bankroll", "1000"}, {"--bankroll", "2287", "--rule", "cover"}, {"--bankroll", "5000"}}) {
        SCOPED_TRACE(testing::PrintToString(rules));
        const std::string series = json_value(rules, "this_path_ruin_series");
        std::vector<std::string> within = rules;
        within.insert(within.end(), {"--series", series});
        const double ruin_within = std::stod(json_value(within, "ruin_within"));
        const double percentile = std::stod(json_value(within, "this_path_percentile"));
        EXPECT_NEAR(percentile, 100 * (1 - ruin_within), 1e-7);
        EXPECT_EQ(json_value(rules, "this_path_percentile"), json_value(within, "this_path_percentile"));
    }
}

TEST(OddsAnswers, SweepsGiveOneRowPerRuleSetInEveryForm) {
    const std::vector<std::string> sweep{"--win",      "fair,single-zero", "--bets",   "1,10",
                                         "--bankroll", "1023,2047",        "--series", "1000"};
    std::vector<std::string> json_arguments = sweep;
    json_arguments.insert(json_arguments.end(), {"--format", "json"});
    const finished_run json = run_command(json_arguments);
    ASSERT_EQ(json.exit_code, 0) << json.errors;
    const auto objects = json_checker::objects_of(json.output);
    ASSERT_TRUE(objects) << json.output;
    ASSERT_EQ(objects->size(), 8u);
    EXPECT_EQ((*objects)[0].at("win"), "\"fair\"");
    EXPECT_EQ((*objects)[0].at("bets"), "1");
    EXPECT_EQ((*objects)[7].at("win"), "\"single-zero\"");
    EXPECT_EQ((*objects)[7].at("bankroll"), "2047");
    for (const json_checker::object& row : *objects) {
        EXPECT_TRUE(row.contains("ruin_within"));
    }

    std::vector<std::string> csv_arguments = sweep;
    csv_arguments.insert(csv_arguments.end(), {"--format", "csv"});
    const finished_run csv = run_command(csv_arguments);
    ASSERT_EQ(csv.exit_code, 0) << csv.errors;
    std::istringstream lines{csv.output};
    std::string header;
    std::getline(lines, header);
    EXPECT_TRUE(header.starts_with("win,bets,bankroll,rule,series,target,series_lost,mean_gain,ruin_within,"))
        << header;
    std::size_t rows = 0;
    for (std::string line; std::getline(lines, line);) {
        ++rows;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), std::count(header.begin(), header.end(), ',')) << line;
    }
    EXPECT_EQ(rows, 8u);
    const finished_run text = run_command(sweep);
    EXPECT_EQ(text.exit_code, 0);
    std::size_t blocks = 0;
    for (std::size_t at = 0; (at = text.output.find("\nwin ", at)) != std::string::npos; ++at) {
        ++blocks;
    }
    EXPECT_EQ(blocks + 1, 8u);
}

TEST(OddsAnswers, EndsWith141OnceTheReaderGoes) {
    const std::vector<std::string> question{"--bankroll", "1000", "--series", "1000"};
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "a pipe, as for `| head`");
        pipe_ends output;
        output.close_read();
        std::vector<std::string> arguments{"-c", "trap '' PIPE; exec \"$0\" \"$@\"", MARTINGALE_ODDS};
        arguments.insert(arguments.end(), question.begin(), question.end());
        const finished_run run =
            ignored ? run_command(arguments, output.write, "/bin/sh") : run_command(question, output.write);
        if (ignored) {
            EXPECT_EQ(run.exit_code, 141) << describe_wait_status(run.status);
        } else {
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGPIPE) << describe_wait_status(run.status);
        }
    }
}

TEST(OddsAnswers, AFailedWriteIsReportedWithExit1) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const finished_run on_full = run_command({"--bankroll", "1000"}, full);
    EXPECT_EQ(on_full.exit_code, 1) << describe_wait_status(on_full.status);
    EXPECT_EQ(on_full.errors, "martingale-odds: cannot write: No space left on device\n");
    close(full);
    const finished_run closed = run_command({"--bankroll", "1000"}, child_process::closed);
    EXPECT_EQ(closed.exit_code, 1);
    EXPECT_EQ(closed.errors, "martingale-odds: cannot write: Bad file descriptor\n");
    // Past a file size limit, as past a full disk.
    const fs::path file = fs::temp_directory_path() / ("odds-limit-" + std::to_string(getpid()));
    const int limited = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(limited, 0);
    const finished_run past_limit =
        run_command({"100", MARTINGALE_ODDS, "--bankroll", "1000"}, limited, WITH_FILE_SIZE_LIMIT);
    close(limited);
    EXPECT_EQ(past_limit.exit_code, 1) << describe_wait_status(past_limit.status);
    EXPECT_EQ(past_limit.errors, "martingale-odds: cannot write: File too large\n");
    EXPECT_EQ(fs::file_size(file), 100u);
    fs::remove(file);
}

class OddsChart : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists("/usr/bin/gnuplot")) {
            if (MARTINGALE_REQUIRE_TOOLS) {
                FAIL() << "/usr/bin/gnuplot is missing (install gnuplot-nox)";
            }
            GTEST_SKIP() << "/usr/bin/gnuplot is missing (install gnuplot-nox)";
        }
        folder_ = fs::temp_directory_path() / ("odds-chart-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!folder_.empty()) {
            fs::remove_all(folder_);
        }
    }

    static std::string start_of(const fs::path& file, std::size_t size) {
        std::ifstream in{file, std::ios::binary};
        std::string start(size, '\0');
        in.read(start.data(), static_cast<std::streamsize>(size));
        start.resize(static_cast<std::size_t>(in.gcount()));
        return start;
    }

    fs::path folder_;
};

TEST_F(OddsChart, OneRuleSetAndASweepAreDrawnWhole) {
    struct chart_case {
        std::vector<std::string> arguments;
        std::string file;
        std::string signature;
    };
    const std::vector<chart_case> cases{
        {{"--bankroll", "1000", "--series", "100000"}, "one.png", "\x89PNG\r\n\x1a\n"},
        {{"--bankroll", "1000", "--series", "10000", "--players", "2000"}, "players.png", "\x89PNG\r\n\x1a\n"},
        {{"--bankroll", "100,1000,10000", "--series", "1000", "--bets", "1,10"}, "sweep.svg", "<?xml"},
        {{"--win", "single-zero", "--bankroll", "1023"}, "table.pdf", "%PDF-"},
    };
    for (const chart_case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--chart", (folder_ / c.file).string()});
        const finished_run run = run_command(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_FALSE(run.output.empty());
        EXPECT_EQ(start_of(folder_ / c.file, c.signature.size()), c.signature);
    }
    // Nothing but the charts is left in the folder: no scratch file.
    EXPECT_EQ(std::distance(fs::directory_iterator{folder_}, fs::directory_iterator{}), 4);
}

TEST_F(OddsChart, AChartThatCannotBeMadeIsKnownBeforeAnyAnswer) {
    const finished_run run =
        run_command({"--bankroll", "1000", "--chart", (folder_ / "no/such/folder/x.png").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors.starts_with("martingale-odds: ")) << run.errors;
}

}  // namespace
}  // namespace martingale::odds
