#include "tools/martingale_lines/write_error.h"

#include <cerrno>
#include <cstring>

namespace martingale_lines {

// A write that took no byte sets no error.
std::string last_write_error() { return errno != 0 ? std::strerror(errno) : "the system took no byte"; }

}  // namespace martingale_lines
