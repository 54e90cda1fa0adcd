// How large numbers are written on the charts and in the summary, pinned across scales.
#include "plot_capital/drawing/number_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace plot_capital {
namespace {

// A number and how it is written in each kind of text.
template <typename Number>
struct written {
    Number value;
    const char* plain;
    const char* enhanced;
};

// Checks that `form` writes each case's value as it says, in both kinds of text.
template <typename Number>
void expect_written(std::string (*form)(Number, text_kind), std::span<const written<Number>> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(form(c.value, text_kind::plain), c.plain) << c.value;
        EXPECT_EQ(form(c.value, text_kind::enhanced), c.enhanced) << c.value;
    }
}

TEST(NumberForm, RoundedToFourDigitsInPowersOfAThousand) {
    const written<double> cases[] = {
        {0, "0", "0"},
        {-0.4, "0", "0"},  // no minus sign on a number that reads as 0
        {409, "409", "409"},
        {-9999, "-9999", "−9999"},
        {10000, "10.00×10^3", "10.00×10^{3}"},
        {-18815, "-18.82×10^3", "−18.82×10^{3}"},
        {975886, "975.9×10^3", "975.9×10^{3}"},
        {999960, "1.000×10^6", "1.000×10^{6}"},  // rounds up into the next power
        {1011435, "1.011×10^6", "1.011×10^{6}"},
        {-177250303, "-177.3×10^6", "−177.3×10^{6}"},
        {2929860596, "2.930×10^9", "2.930×10^{9}"},
        {3000000000001, "3.000×10^12", "3.000×10^{12}"},
        {999'999'999'999'990'001.0, "1.000×10^18", "1.000×10^{18}"},
    };
    expect_written<double>(rounded_number, cases);
}

// Shares of a period, near series 0 or far out: four digits whatever the size.
TEST(NumberForm, RoundedWithItsFractionToFourDigits) {
    const written<double> cases[] = {
        {0, "0", "0"},
        {1.86083e-05, "18.61×10^-6", "18.61×10^{-6}"},
        {-0.000362861, "-362.9×10^-6", "−362.9×10^{-6}"},
        {0.000999, "999.0×10^-6", "999.0×10^{-6}"},
        {0.000999961, "0.001000", "0.001000"},  // rounds up into the decimals
        {0.00929483, "0.009295", "0.009295"},
        {-0.0930413, "-0.09304", "−0.09304"},
        {0.99996, "1.000", "1.000"},  // rounds up into the next power
        {0.5, "0.5000", "0.5000"},
        {0.930413, "0.9304", "0.9304"},
        {12.345, "12.35", "12.35"},
        {2037.61, "2038", "2038"},
        {9999.6, "10.00×10^3", "10.00×10^{3}"},
        {9.30413e+08, "930.4×10^6", "930.4×10^{6}"},
    };
    expect_written<double>(rounded_fractional, cases);
}

// Counts and amounts whole, every digit in groups of three.
TEST(NumberForm, WholeWithEveryDigitGrouped) {
    const written<std::int64_t> cases[] = {
        {0, "0", "0"},
        {-1403, "-1,403", "−1,403"},
        {999, "999", "999"},
        {1'049'663, "1,049,663", "1,049,663"},
        {-177'421'327, "-177,421,327", "−177,421,327"},
        {INT64_MIN, "-9,223,372,036,854,775,808", "−9,223,372,036,854,775,808"},
    };
    expect_written<std::int64_t>(whole_number, cases);
}

TEST(NumberForm, ExactWithTheDigitsItNeeds) {
    const written<std::int64_t> cases[] = {
        {0, "0", "0"},
        {-9999, "-9999", "−9999"},
        {10000, "10×10^3", "10×10^{3}"},
        {1074791487, "1.074791487×10^9", "1.074791487×10^{9}"},
        {2'190'000'000'000, "2.19×10^12", "2.19×10^{12}"},
        {-129'230'000, "-129.23×10^6", "−129.23×10^{6}"},
        {10'747'914'880'000, "10.74791488×10^12", "10.74791488×10^{12}"},
        {999'999'999'990'000'000, "999.99999999×10^15", "999.99999999×10^{15}"},
        {std::numeric_limits<std::int64_t>::min(), "-9.223372036854775808×10^18", "−9.223372036854775808×10^{18}"},
    };
    expect_written<std::int64_t>(exact_number, cases);
}

}  // namespace
}  // namespace plot_capital
