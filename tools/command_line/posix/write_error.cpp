#include "command_line/write_error.h"

#include <cerrno>
#include <cstring>

namespace command_line {

// A write that took no byte sets no error.
std::string last_write_error() { return errno != 0 ? std::strerror(errno) : "the system took no byte"; }

}  // namespace command_line
