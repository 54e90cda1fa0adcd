#pragma once

#include <string>

namespace command_line {

// What the system said of the write to standard output that has just failed, in words,
// such as "No space left on device". Each system has its own (posix/, windows/).
std::string last_write_error();

}  // namespace command_line
