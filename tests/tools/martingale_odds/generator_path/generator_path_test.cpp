// This generator's ruin of a bankroll against martingale-lines --ruin, which reports the same
// path's ruin numbered from 0: the odds count the ruin at series number s as series s + 1.
#include "martingale_odds/generator_path/generator_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "reporting/vocabulary/wide_decimal.h"

namespace martingale::odds {
namespace {

// The "series: N" line of martingale-lines --ruin `bankroll`.
std::string lines_ruin_series(std::uint64_t bankroll) {
    const std::string command = std::string(MARTINGALE_LINES) + " --ruin " + std::to_string(bankroll);
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "cannot start " + command;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    pclose(pipe);
    const std::size_t at = output.find("\nseries: ");
    if (at == std::string::npos) {
        return "no series line in: " + output;
    }
    const std::size_t start = at + 9;
    return output.substr(start, output.find('\n', start) - start);
}

class GeneratorPath : public testing::Test {
protected:
    static void SetUpTestSuite() { path_ = generator_path::played(); }
    static std::optional<generator_path> path_;
};

std::optional<generator_path> GeneratorPath::path_;

TEST_F(GeneratorPath, RuinIsTheSeriesAfterMartingaleLinesSeriesNumber) {
    ASSERT_TRUE(path_);
    for (const std::uint64_t bankroll :
         {std::uint64_t{1}, std::uint64_t{1000}, std::uint64_t{1023}, std::uint64_t{2287}, std::uint64_t{12345},
          std::uint64_t{1'000'000}, std::uint64_t{63'425}, std::uint64_t{1'000'000'000},
          std::uint64_t{1'000'000'000'000}}) {
        SCOPED_TRACE(bankroll);
        const std::optional<wide_series_number> series = path_->drawdown_ruin_series(bankroll);
        ASSERT_TRUE(series);
        ASSERT_GT(*series, 0u);
        EXPECT_EQ(decimal(*series - 1), lines_ruin_series(bankroll));
    }
}

TEST_F(GeneratorPath, CoverIsDrawdownAtTheBankrollLessAWholeSeriesPlusOne) {
    ASSERT_TRUE(path_);
    // A cover player stakes 2^bets - 1 units before each series: ruined once bankroll + capital
    // falls below that, that is once the capital is at most -(bankroll - 2^bets + 2).
    // 1403 and 1404 lie either side of a record low (martingale-lines --ruin 1000 ends at -1403),
    // where one unit more of bankroll changes the series.
    for (const std::uint64_t drawdown : {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{1403}, std::uint64_t{1404},
                                         std::uint64_t{5000}, std::uint64_t{1'000'000}}) {
        SCOPED_TRACE(drawdown);
        const std::optional<wide_series_number> series = path_->cover_ruin_series(drawdown + 1022, 10);
        ASSERT_TRUE(series);
        EXPECT_EQ(decimal(*series - 1), lines_ruin_series(drawdown));
    }
    EXPECT_EQ(path_->cover_ruin_series(1022, 10), std::nullopt);  // cannot stake the first series
    EXPECT_EQ(path_->cover_ruin_series(3, 2), path_->drawdown_ruin_series(2));
}

}  // namespace
}  // namespace martingale::odds
