#include "tools/martingale_lines/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace martingale_lines {
namespace {

TEST(LinesCommandLine, EveryForm) {
    struct form {
        std::vector<std::string> arguments;
        std::uint64_t first;
        std::optional<std::uint64_t> count;
        std::uint64_t every;
    };
    const std::vector<form> forms{
        {{"1"}, 1, std::nullopt, 1},
        {{"214749", "3"}, 214'749, 3, 1},
        {{"18446744073709551615"}, last_line, std::nullopt, 1},
        {{"18446744073709551615", "1"}, last_line, 1, 1},
        {{"18446744073709551614", "2"}, last_line - 1, 2, 1},
        {{"--every", "1000000", "1", "100000"}, 1, 100'000, 1'000'000},
        {{"1", "--every", "1000000", "100000"}, 1, 100'000, 1'000'000},
        {{"1", "100000", "--every", "1000000"}, 1, 100'000, 1'000'000},
        {{"--every", "10", "18446744073709551605", "2"}, last_line - 10, 2, 10},
        {{"--every", "2", "7"}, 7, std::nullopt, 2},
        {{"--every", "10000000000000000000", "1", "2"}, 1, 2, 10'000'000'000'000'000'000u},
        {{"--every", "18446744073709551615", "1"}, 1, std::nullopt, last_line},
        {{"007", "010"}, 7, 10, 1},
        // The value after '=', and operands after "--".
        {{"--every=7", "1", "2"}, 1, 2, 7},
        {{"3", "--every=1000000"}, 3, std::nullopt, 1'000'000},
        {{"--", "5", "2"}, 5, 2, 1},
        {{"--every", "4", "--", "5"}, 5, std::nullopt, 4},
    };
    for (const form& f : forms) {
        SCOPED_TRACE(testing::PrintToString(f.arguments));
        const parsed_command_line parsed = parse_command_line(f.arguments);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.asked.first, f.first);
        EXPECT_EQ(parsed.asked.count, f.count);
        EXPECT_EQ(parsed.asked.every, f.every);
        EXPECT_FALSE(parsed.asked.bankroll);
        EXPECT_FALSE(parsed.asked.help);
    }
}

TEST(LinesCommandLine, RuinAndHelp) {
    EXPECT_EQ(parse_command_line({"--ruin", "1"}).asked.bankroll, 1u);
    EXPECT_EQ(parse_command_line({"--ruin", "1000000000000000000"}).asked.bankroll, 1'000'000'000'000'000'000u);
    EXPECT_EQ(parse_command_line({"--ruin=7"}).asked.bankroll, 7u);
    // The help wins wherever it stands, over any fault of the rest; the version over any
    // fault too, but not over the help.
    struct answer {
        std::vector<std::string> arguments;
        bool help;
        bool version;
    };
    for (const answer& a : std::vector<answer>{
             {{"--help"}, true, false},
             {{"-h"}, true, false},
             {{"1", "--help"}, true, false},
             {{"--help", "x"}, true, false},
             {{"0", "-h"}, true, false},
             {{"--every", "0", "--help"}, true, false},
             {{"--every", "1", "--every", "2", "-h"}, true, false},
             {{"--nope", "--help"}, true, false},
             {{"--version", "--help"}, true, false},
             {{"--version"}, false, true},
             {{"0", "--version"}, false, true},
             {{"--ruin", "--version"}, false, false},
         }) {
        SCOPED_TRACE(testing::PrintToString(a.arguments));
        const parsed_command_line parsed = parse_command_line(a.arguments);
        EXPECT_EQ(parsed.asked.help, a.help);
        EXPECT_EQ(parsed.asked.version, a.version);
        if (a.help || a.version) {
            EXPECT_EQ(parsed.error, "");
        }
    }
}

TEST(LinesCommandLine, EveryRefusalNamesWhatIsWrong) {
    struct refusal {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<refusal> refusals{
        {{}, "FIRST is missing"},
        {{"0"}, "FIRST must be at least 1"},
        {{"1", "0"}, "COUNT must be at least 1"},
        {{"--every", "0", "1"}, "K must be at least 1"},
        {{"--ruin", "0"}, "B must be at least 1"},
        {{"18446744073709551616"}, "FIRST is too large: 18446744073709551616 (at most 18446744073709551615)"},
        {{"99999999999999999999999"}, "FIRST is too large: 99999999999999999999999 (at most 18446744073709551615)"},
        {{"1", "18446744073709551616"}, "COUNT is too large: 18446744073709551616 (at most 18446744073709551615)"},
        {{"--ruin", "1000000000000000001"}, "B is too large: 1000000000000000001 (at most 1000000000000000000)"},
        {{"18446744073709551615", "2"}, "the lines asked go past line 18446744073709551615, the last one"},
        {{"--every", "10", "18446744073709551606", "2"},
         "the lines asked go past line 18446744073709551615, the last one"},
        {{"--every", "2", "1", "9223372036854775809"},
         "the lines asked go past line 18446744073709551615, the last one"},
        {{"12a"}, "FIRST is not a number of decimal digits: 12a"},
        {{"+5"}, "FIRST is not a number of decimal digits: +5"},
        {{" 5"}, "FIRST is not a number of decimal digits: \" 5\""},
        {{""}, "FIRST is not a number of decimal digits: \"\""},
        {{"-"}, "FIRST is not a number of decimal digits: -"},
        {{"1", "0x10"}, "COUNT is not a number of decimal digits: 0x10"},
        {{"--every", "1e3", "1"}, "K is not a number of decimal digits: 1e3"},
        {{"--every="}, "K is not a number of decimal digits: \"\""},
        {{"--every=-3", "1"}, "K is not a number of decimal digits: -3"},
        {{"--", "-5"}, "FIRST is not a number of decimal digits: -5"},
        // Operands and unknown options are shown escaped, and cut when very long.
        {{"1\n"}, "FIRST is not a number of decimal digits: \"1\\x0a\""},
        {{"\x1b[2J"}, "FIRST is not a number of decimal digits: \"\\x1b[2J\""},
        {{"--ruin", "5\r"}, "B is not a number of decimal digits: \"5\\x0d\""},
        {{"1", "2", "\x1b]0;x\x07"}, "unexpected argument: \"\\x1b]0;x\\x07\""},
        {{"--\x1b[31m"}, "unknown option: \"--\\x1b[31m\""},
        {{std::string(100'000, '9')},
         "FIRST is too large: \"" + std::string(200, '9') + "\"... (100000 bytes) (at most 18446744073709551615)"},
        {{"--every=1", "--every=1", "1"}, "--every given twice"},
        {{"--ruin=1", "--ruin", "1"}, "--ruin given twice"},
        {{"--ruin=2", "3"}, "--ruin takes no other argument"},
        {{"-5"}, "unknown option: -5"},
        {{"--every7", "1"}, "unknown option: --every7"},
        {{"--help=me"}, "--help takes no value"},
        {{"--first", "5"}, "unknown option: --first"},
        {{"--every"}, "--every needs a value"},
        {{"1", "--ruin"}, "--ruin needs a value"},
        {{"--every", "2", "--every", "3", "1"}, "--every given twice"},
        {{"--ruin", "2", "--ruin", "3"}, "--ruin given twice"},
        {{"--ruin", "2", "1"}, "--ruin takes no other argument"},
        {{"--ruin", "0", "1"}, "B must be at least 1"},
        {{"--ruin", "2", "--every", "3"}, "--ruin takes no other argument"},
        {{"1", "2", "3"}, "unexpected argument: 3"},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(testing::PrintToString(r.arguments));
        EXPECT_EQ(parse_command_line(r.arguments).error, r.error);
    }
}

}  // namespace
}  // namespace martingale_lines
