#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace command_line {

// The most characters of one argument that a message shows; a longer one is cut there.
inline constexpr std::size_t shown_argument_length = 200;

// An argument, a file's name or any other text from the command line as a message shows it,
// so that it can neither break the message nor act on the terminal:
//   - as it is when it holds only printable characters (UTF-8 included), neither begins nor
//     ends with a blank and is from 1 to shown_argument_length characters long: chart.png,
//     12a, my "chart".png;
//   - otherwise in double quotes, so that an empty argument or a blank at either end shows,
//     with '"' and '\' written \" and \\, and every control character (C0, DEL, C1) and
//     every byte that is not part of valid UTF-8 written as \xNN: "", " 5", "a\x0ab",
//     "\x1b[2J";
//   - cut after its first shown_argument_length characters, which are quoted as above and
//     followed by "... (N bytes)", N the length of the whole argument:
//     "aaaa...a"... (100000 bytes).
std::string shown_argument(std::string_view argument);

}  // namespace command_line
