#include "reporting/windows/crlf_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/expected_stream.h"

namespace martingale {
namespace {

using crlf_maker = std::size_t (*)(std::span<const char>, char*);

// Both forms of the maker: the newlines found in lanes where the build has them, and
// found one by one.
struct maker_case {
    const char* name;
    crlf_maker make;
};
const maker_case makers[]{
    {"to_crlf", to_crlf},
    {"by blocks, masks one by one", to_crlf_by_blocks<newline_mask_one_by_one>},
};

constexpr char untouched = '#';

// The CR LF form of `text` by `make` equals the definition's, and `make` writes nothing
// past its end. The text is read once from storage of its
// exact size (for the sanitizers), once followed by newlines that are not its own.
testing::AssertionResult makes_the_definitions_form(crlf_maker make, const std::string& text) {
    std::string expected(crlf_room(text.size()), untouched);
    expected.resize(to_crlf_one_by_one(text, expected.data()));
    const std::vector<char> exact(text.begin(), text.end());
    const std::string followed = text + std::string(2 * crlf_block, '\n');
    for (const std::span<const char> input :
         {std::span<const char>(exact), std::span<const char>(followed).first(text.size())}) {
        std::string made(crlf_room(text.size()) + crlf_block, untouched);
        const std::size_t size = make(input, made.data());
        if (made.substr(0, size) != expected) {
            return testing::AssertionFailure() << "made " << testing::PrintToString(made.substr(0, size));
        }
        if (made.find_first_not_of(untouched, size) != std::string::npos) {
            return testing::AssertionFailure() << "wrote past the form's end";
        }
    }
    return testing::AssertionSuccess();
}

TEST(CrlfForm, TheDefinitionPutsACarriageReturnBeforeEachNewline) {
    const struct {
        std::string text;
        std::string form;
    } cases[]{{"", ""}, {"a\nb", "a\r\nb"}, {"\n\n", "\r\n\r\n"}, {"ab", "ab"}};
    for (const auto& c : cases) {
        std::string made(crlf_room(c.text.size()), untouched);
        made.resize(to_crlf_one_by_one(c.text, made.data()));
        EXPECT_EQ(made, c.form) << testing::PrintToString(c.text);
    }
}

TEST(CrlfForm, BlocksAgreeWithTheDefinitionOnTextsOfEveryKind) {
    struct text_case {
        const char* name;
        std::string text;
    };
    std::vector<text_case> cases{
        {"nothing", ""},
        {"a block's worth less one, without a newline", std::string(15, 'x')},
        {"a block without a newline", std::string(16, 'x')},
        {"a buffer without a newline", std::string(512, 'x')},
        {"a newline first", "\n" + std::string(40, 'x')},
        {"a newline last", std::string(40, 'x') + "\n"},
        {"a newline last in a block", std::string(15, 'x') + "\n" + std::string(16, 'x')},
        {"a newline first in a block", std::string(16, 'x') + "\n" + std::string(15, 'x')},
        {"two in a row", std::string(20, 'x') + "\n\n" + std::string(20, 'x')},
        {"a run longer than a block", "ab\n" + std::string(70, 'x') + "\ncd"},
        {"only a newline", "\n"},
        {"only newlines, short of a block", std::string(7, '\n')},
        {"only newlines, a buffer", std::string(512, '\n')},
        {"the program's stream", expected_stream(512).substr(0, 512)},
    };
    // Random texts of every length up to past a buffer, newlines anywhere from rare to dense.
    std::mt19937 random{26};
    for (int trial = 0; trial < 2000; ++trial) {
        std::string text(random() % 600, 'x');
        const auto one_in = 1 + random() % 100;
        for (char& c : text) {
            c = random() % one_in == 0 ? '\n' : static_cast<char>('0' + random() % 75);
        }
        cases.push_back({"random", text});
    }
    for (const auto& maker : makers) {
        for (const auto& c : cases) {
            ASSERT_TRUE(makes_the_definitions_form(maker.make, c.text))
                << maker.name << ", " << c.name << ": " << testing::PrintToString(c.text);
        }
    }
}

}  // namespace
}  // namespace martingale
