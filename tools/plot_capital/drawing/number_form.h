#pragma once

#include <cstdint>
#include <string>

namespace plot_capital {

// How large numbers are written on the charts and in the summary: a mantissa from 1 to 999
// times a power of ten that is a multiple of three (the steps of k, M, G, T), "−177.3×10^6".
// The chart's text is gnuplot's enhanced text, with a true minus sign and the exponent raised;
// the summary's is plain.
enum class text_kind { plain, enhanced };

// The power of ten, a multiple of three, that leaves 1 <= |value| / 10^e < 1000; 0 below 1000.
int power_of_thousands(double value);

// "×10^6", or "×10^{6}" as enhanced text.
std::string times_power_of_ten(int exponent, text_kind kind);

// "-" or gnuplot's "−".
const char* minus_sign(text_kind kind);

// `value` to four significant digits, "2.930×10^9"; under 10,000 in magnitude the whole
// number, "-9999".
std::string rounded_number(double value, text_kind kind);

// `value` to four significant digits, fractions included: "18.61×10^-6", "0.009295", "0.9304",
// "1.500", "2038", "930.4×10^6". For figures that are not whole numbers, as shares of a period:
// from 0.001 to 10,000 as a decimal, beyond in the powers of a thousand.
std::string rounded_fractional(double value, text_kind kind);

// `value` exactly, every digit, in groups of three: "-177,421,327", "1,049,663", "-1403". For
// counts and amounts that are whole numbers, in the summary.
std::string whole_number(std::int64_t value, text_kind kind);

// `value` exactly, with only the digits it needs: "2.19×10^12", "10747.91488×10^9",
// "999.99999999×10^15"; under 10,000 in magnitude the whole number.
std::string exact_number(std::int64_t value, text_kind kind);

}  // namespace plot_capital
