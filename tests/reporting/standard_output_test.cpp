#include "reporting/standard_output.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

namespace martingale {
namespace {

// Digits in groups of three, as many national locales print them.
struct grouping_numpunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A stream takes the global locale of the moment it is made, so a program or library
// that set its own global locale first would change every number printed.
TEST(StandardOutput, PrintsNumbersInTheClassicLocaleWhateverTheGlobalLocaleWas) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new grouping_numpunct));
    std::ostream& out = standard_output();  // made now, on its first use
    std::locale::global(previous);
    std::ostringstream number;
    number.imbue(out.getloc());
    number << 1234567;
    EXPECT_EQ(number.str(), "1234567");
}

}  // namespace
}  // namespace martingale
