#pragma once

#include <string>
#include <vector>

namespace martingale {

// The built program, and the one environment variable it is started with unless a test
// says otherwise.
inline const std::string program_path = MARTINGALE_PROGRAM;
inline const std::vector<std::string> plain_environment{"PATH=/usr/bin:/bin"};

}  // namespace martingale
