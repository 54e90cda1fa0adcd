#pragma once

#include <string>

namespace martingale::odds {

// A figure with 10 significant digits, as printf's "%.10g" writes it, which is also a JSON
// number: 0.0009765625, -0.02702702703, 3.2e-250. Zero is "0", never "-0".
std::string number_text(double value);

// A probability as 1 in how many: "1 in 1024", "1 in 3.3", "1 in 3.125e+249"; "1 in 1" for
// a certainty. For a probability above 0.
std::string one_in_text(double probability);

}  // namespace martingale::odds
