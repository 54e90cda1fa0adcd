#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/martingale_lines/line_forms.h"

namespace martingale_lines {

inline constexpr const char* usage_line =
    "usage: martingale-lines [--every K] [--format text|csv|json] FIRST [COUNT] | --ruin B | --help | --version";

// The highest line number the command writes: the lines are counted in 64 bits.
inline constexpr std::uint64_t last_line = UINT64_MAX;

// What the command is asked: lines FIRST, FIRST + every, FIRST + 2 x every, ...,
// `count` of them or without end; or the ruin of a bankroll; or the help or the version.
struct request {
    std::uint64_t first = 1;
    std::optional<std::uint64_t> count;  // without end when absent
    std::uint64_t every = 1;
    line_form form = line_form::text;
    std::optional<std::uint64_t> bankroll;  // --ruin B
    bool help = false;
    bool version = false;
};

// The request, or a message that says what is wrong with the command line.
struct parsed_command_line {
    request asked;
    std::string error;
};

// Reads the arguments after the command's name by the tools' one grammar (--every K or
// --every=K, -- before operands that begin with '-', -h, --help and --version anywhere).
// Numbers are decimal digits only, from 1 up; every line asked must be at most last_line.
parsed_command_line parse_command_line(const std::vector<std::string>& arguments);

}  // namespace martingale_lines
