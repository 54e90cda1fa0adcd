#pragma once

#include <optional>
#include <string>

namespace martingale::odds {

// A figure with 10 significant digits, as printf's "%.10g" writes it, which is also a JSON
// number: 0.0009765625, -0.02702702703, 3.2e-250. Zero is "0", never "-0".
std::string number_text(double value);

// A probability as 1 in how many: "1 in 1024", "1 in 3.3", "1 in 3.125e+249"; "1 in 1" for
// a certainty. For a probability above 0.
std::string one_in_text(double probability);

// A chance as the exact answers give it: its double, and where that is too small to hold it,
// its base-10 logarithm, or, where even that is not known, only that it lies below the
// smallest double.
struct chance {
    double value = 0;
    std::optional<double> log10;
    bool below_double = false;
};

// A chance as a figure: number_text() of its double, from its logarithm where the double is
// too small ("1.5e-301029996", still a JSON number), or "< 1e-308" where only that bound is
// known; never "0" for a chance that is not 0.
std::string chance_text(const chance& c);

// The chance as "1 in ...", from its logarithm where the double is too small
// ("1 in 6.667e+301029995"); empty for 0 or where only a bound is known.
std::string one_in_text(const chance& c);

}  // namespace martingale::odds
