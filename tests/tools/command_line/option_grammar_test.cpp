// Every form the grammar reads and every refusal it makes, on a table of options that has
// each kind: a long option with a value, one with a value and a short form, a flag with a
// short form.
#include "command_line/option_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_line {
namespace {

constexpr option table[] = {
    {"every", true},
    {"output", true, 'o'},
    {"quiet", false, 'q'},
};

// A reading in one line: what was asked, then each option as "name=value (spelled)" and
// each operand in brackets, or the refusal.
std::string summary(const reading& r) {
    switch (r.what) {
        case asked::help:
            return "help";
        case asked::version:
            return "version";
        case asked::refused:
            return std::string{"refused: "}.append(r.refusal);
        case asked::run:
            break;
    }
    std::string text = "run:";
    for (const given_option& o : r.options) {
        text.append(" ").append(o.name).append("=").append(o.value).append(" (").append(o.spelled).append(")");
    }
    text += ";";
    for (const std::string& operand : r.operands) {
        text.append(" [").append(operand).append("]");
    }
    return text;
}

struct grammar_case {
    std::vector<std::string> arguments;
    std::string read;
};

void check(const std::vector<grammar_case>& cases) {
    for (const grammar_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const reading r = read_arguments(table, c.arguments);
        EXPECT_EQ(summary(r), c.read);
        if (r.what != asked::refused) {
            EXPECT_EQ(r.refusal, "") << "a refusal left over where none is given";
        }
    }
}

TEST(OptionGrammar, ReadsEveryFormOfAnOptionAndOperand) {
    check({
        {{}, "run:;"},
        {{"1", "2"}, "run:; [1] [2]"},
        {{"--every", "7"}, "run: every=7 (--every);"},
        {{"--every=7"}, "run: every=7 (--every);"},
        {{"--every="}, "run: every= (--every);"},
        {{"--every==7"}, "run: every==7 (--every);"},
        {{"--every", ""}, "run: every= (--every);"},
        {{"-o", "a.png"}, "run: output=a.png (-o);"},
        {{"-oa.png"}, "run: output=a.png (-o);"},
        {{"-o=a.png"}, "run: output==a.png (-o);"},
        {{"--output", "a.png"}, "run: output=a.png (--output);"},
        {{"--output=a.png"}, "run: output=a.png (--output);"},
        {{"-q"}, "run: quiet= (-q);"},
        {{"--quiet"}, "run: quiet= (--quiet);"},
        // Options and operands in any order, each option read where it stands.
        {{"1", "--every", "7", "2"}, "run: every=7 (--every); [1] [2]"},
        {{"1", "2", "-q", "--every=3"}, "run: quiet= (-q) every=3 (--every); [1] [2]"},
        // A value is taken as it is, even one that looks like an option.
        {{"--every", "--quiet"}, "run: every=--quiet (--every);"},
        {{"-o", "-h"}, "run: output=-h (-o);"},
        {{"-o", "--help"}, "run: output=--help (-o);"},
        {{"--every", "--"}, "run: every=-- (--every);"},
        {{"--every", "-5"}, "run: every=-5 (--every);"},
        // "-" is an operand; "--" ends the options, and after it every argument is one.
        {{"-"}, "run:; [-]"},
        {{"--", "-q", "--every", "--help", "-h", "--version", "--"},
         "run:; [-q] [--every] [--help] [-h] [--version] [--]"},
        {{"-q", "--", "-o"}, "run: quiet= (-q); [-o]"},
        {{"1", "--"}, "run:; [1]"},
        {{"--", ""}, "run:; []"},
        {{""}, "run:; []"},
    });
}

TEST(OptionGrammar, RefusesWhatItCannotRead) {
    check({
        {{"--colour"}, "refused: unknown option: --colour"},
        {{"--colour=red"}, "refused: unknown option: --colour=red"},
        {{"--every7"}, "refused: unknown option: --every7"},
        {{"--ever", "7"}, "refused: unknown option: --ever"},
        {{"--Every", "7"}, "refused: unknown option: --Every"},
        {{"---every", "7"}, "refused: unknown option: ---every"},
        {{"-x"}, "refused: unknown option: -x"},
        {{"-5"}, "refused: unknown option: -5"},
        {{"-help"}, "refused: unknown option: -help"},
        {{"-qq"}, "refused: unknown option: -qq"},
        {{"-e", "7"}, "refused: unknown option: -e"},
        {{"--=7"}, "refused: unknown option: --=7"},
        // An unknown option is shown escaped.
        {{"--\x1b[2J"}, "refused: unknown option: \"--\\x1b[2J\""},
        {{"-\n"}, "refused: unknown option: \"-\\x0a\""},
        {{"--every"}, "refused: --every needs a value"},
        {{"1", "-o"}, "refused: -o needs a value"},
        {{"--output"}, "refused: --output needs a value"},
        {{"--quiet=yes"}, "refused: --quiet takes no value"},
        {{"--quiet="}, "refused: --quiet takes no value"},
        {{"--version=2"}, "refused: --version takes no value"},
        {{"--help=all"}, "refused: --help takes no value"},
        // An option given twice, in either form, is refused: no value silently wins.
        {{"--every", "3", "--every", "5"}, "refused: --every given twice"},
        {{"--every=3", "--every", "3"}, "refused: --every given twice"},
        {{"-o", "a.png", "--output=b.png"}, "refused: --output given twice"},
        {{"-oa", "-ob"}, "refused: --output given twice"},
        {{"-q", "--quiet"}, "refused: --quiet given twice"},
        // The first refusal is the one given.
        {{"--colour", "--every"}, "refused: unknown option: --colour"},
        {{"--every", "1", "--every", "2", "--colour"}, "refused: --every given twice"},
        {{"-q", "-q", "-o"}, "refused: --quiet given twice"},
    });
}

// The help is looked for before anything is judged: it wins wherever it stands, over any
// refusal and over the version, but not as an option's value nor after "--".
TEST(OptionGrammar, HelpAndVersionWinWhereverTheyStand) {
    check({
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"0", "-h"}, "help"},
        {{"--every", "0", "--help"}, "help"},
        {{"--help", "--every"}, "help"},
        {{"--colour", "-h"}, "help"},
        {{"--every", "1", "--every", "2", "--help"}, "help"},
        {{"--help=all", "-h"}, "help"},
        {{"--help", "--help"}, "help"},
        {{"--version", "--help"}, "help"},
        {{"-h", "--version"}, "help"},
        {{"--version"}, "version"},
        {{"1", "2", "3", "--version"}, "version"},
        {{"--colour", "--version"}, "version"},
        {{"--version", "-o"}, "version"},
        {{"--version", "--version"}, "version"},
        {{"--every", "--help"}, "run: every=--help (--every);"},
        {{"-o", "--version"}, "run: output=--version (-o);"},
        {{"--", "--help"}, "run:; [--help]"},
        {{"--", "--version"}, "run:; [--version]"},
    });
}

TEST(OptionGrammar, FindsTheOptionsGiven) {
    const std::vector<std::string> arguments{"-oa.png", "1"};
    const reading r = read_arguments(table, arguments);
    ASSERT_EQ(r.what, asked::run);
    EXPECT_TRUE(r.given("output"));
    EXPECT_FALSE(r.given("every"));
    EXPECT_EQ(r.value("output"), "a.png");
    EXPECT_EQ(r.value("every"), std::nullopt);
    ASSERT_NE(r.find("output"), nullptr);
    EXPECT_EQ(r.find("output")->spelled, "-o");
    EXPECT_EQ(r.find("quiet"), nullptr);
}

}  // namespace
}  // namespace command_line
