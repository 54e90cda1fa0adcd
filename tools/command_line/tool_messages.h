#pragma once

#include <string>
#include <string_view>

// The texts every tool writes alike: its refusal of a command line, its help and its version.
namespace command_line {

// A tool as its messages name it.
struct tool_identity {
    std::string_view name;   // "martingale-lines"
    std::string_view usage;  // its usage line, without a line end: "usage: martingale-lines ..."
};

// The refusal of a command line, for standard error: "<name>: <what is wrong>", a line end,
// the usage line and a line end. `what_is_wrong` quotes arguments through shown_argument().
std::string refusal_text(const tool_identity& tool, std::string_view what_is_wrong);

// The help, for standard output: the usage line, a line end, then `description` (which ends
// in a line end).
std::string help_text(const tool_identity& tool, std::string_view description);

// The version, for standard output: "<name> <the project's version>" and a line end.
std::string version_text(const tool_identity& tool);

// The exit status of a refused command line.
inline constexpr int refused_status = 2;

}  // namespace command_line
