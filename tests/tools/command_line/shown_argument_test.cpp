// Every kind of argument as a message shows it: plain, with a control character, with bytes
// that are no UTF-8, and too long to show whole.
#include "command_line/shown_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace command_line {
namespace {

TEST(ShownArgument, ShowsEveryKindOfArgumentSafely) {
    const std::string longest(shown_argument_length, 'a');
    const std::string longest_in_two_byte_letters = [] {
        std::string text;
        for (std::size_t i = 0; i < shown_argument_length; ++i) {
            text += "\xc3\xa9";
        }
        return text;
    }();
    const struct {
        std::string argument;
        std::string shown;
    } cases[] = {
        // Printable text, UTF-8 included, as it is.
        {"12a", "12a"},
        {"a b", "a b"},
        {"--colour", "--colour"},
        {"my \"chart\" \\ \xc3\xa9.png", "my \"chart\" \\ \xc3\xa9.png"},
        {"\xe2\x82\xac \xf0\x9f\x8e\xb2 \xef\xbf\xbd", "\xe2\x82\xac \xf0\x9f\x8e\xb2 \xef\xbf\xbd"},
        {"\xc2\xa0", "\xc2\xa0"},  // U+00A0, the first character after the C1 controls
        {longest, longest},
        {longest_in_two_byte_letters, longest_in_two_byte_letters},
        // Empty, or with a blank at either end: in quotes, so that it shows.
        {"", "\"\""},
        {" 5", "\" 5\""},
        {"5 ", "\"5 \""},
        {" ", "\" \""},
        // A control character anywhere: all of it in quotes, each control as \xNN.
        {"a\nb", "\"a\\x0ab\""},
        {"\x1b[2J", "\"\\x1b[2J\""},
        {"\x1b]0;title\x07", "\"\\x1b]0;title\\x07\""},
        {"del\x7f", "\"del\\x7f\""},
        {"tab\there", "\"tab\\x09here\""},
        {"cr\r", "\"cr\\x0d\""},
        {std::string("nul\0", 4), "\"nul\\x00\""},
        {"\"q\" \\ \n", "\"\\\"q\\\" \\\\ \\x0a\""},
        {"\xc3\xa9\n", "\"\xc3\xa9\\x0a\""},
        // C1 controls, written in UTF-8, act on some terminals as ESC does.
        {"\xc2\x9b"
         "2J",
         "\"\\xc2\\x9b2J\""},
        {"\xc2\x80", "\"\\xc2\\x80\""},
        {"\xc2\x9f", "\"\\xc2\\x9f\""},
        // Bytes that are no UTF-8: alone, cut short, a lead byte where a continuation should
        // be, overlong, a surrogate (the first and the last), past U+10FFFF.
        {"\x9b"
         "2J",
         "\"\\x9b2J\""},
        {"caf\xe9", "\"caf\\xe9\""},
        {"\xff", "\"\\xff\""},
        {"\xc3", "\"\\xc3\""},
        {"\xe2\x82", "\"\\xe2\\x82\""},
        {"\xe2\x82x", "\"\\xe2\\x82x\""},
        {"\xc3\xc3\xa9", "\"\\xc3\xc3\xa9\""},
        {"\xc0\xaf", "\"\\xc0\\xaf\""},
        {"\xe0\x80\xaf", "\"\\xe0\\x80\\xaf\""},
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
        {"\xed\xbf\xbf", "\"\\xed\\xbf\\xbf\""},
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
        {"\xf5\x80\x80\x80", "\"\\xf5\\x80\\x80\\x80\""},
        // Too long: its first characters in quotes, then how long it is.
        {longest + "b", "\"" + longest + "\"... (" + std::to_string(shown_argument_length + 1) + " bytes)"},
        {std::string(100'000, 'x'), "\"" + std::string(shown_argument_length, 'x') + "\"... (100000 bytes)"},
        {longest_in_two_byte_letters + "\n",
         "\"" + longest_in_two_byte_letters + "\"... (" + std::to_string(2 * shown_argument_length + 1) + " bytes)"},
        {std::string(100'000, '\x1b'),
         [] {
             std::string escaped;
             for (std::size_t i = 0; i < shown_argument_length; ++i) {
                 escaped += "\\x1b";
             }
             return "\"" + escaped + "\"... (100000 bytes)";
         }()},
        {"\n" + longest,
         "\"\\x0a" + longest.substr(1) + "\"... (" + std::to_string(shown_argument_length + 1) + " bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argument.substr(0, 100)));
        EXPECT_EQ(shown_argument(c.argument), c.shown);
    }
}

}  // namespace
}  // namespace command_line
