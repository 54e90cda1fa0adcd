#pragma once

#include <cstddef>
#include <string>

namespace martingale {

// The program's output from its start, at least `size` bytes of it, as whole lines.
std::string expected_stream(std::size_t size);

}  // namespace martingale
