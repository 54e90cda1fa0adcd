#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The one command-line grammar of the project's tools.
//
// A tool declares its options as a table and reads its arguments through it:
//   --name=value and --name value for an option that takes a value,
//   -x value and -xvalue for its short form, if it has one,
//   --name and -x for one that takes none,
//   -- ends the options: every argument after it is an operand, "-" is always one.
// Options and operands may come in any order. An option given twice is refused, as is an
// unknown option, a value missing at the end, or a value given to an option that takes none.
// -h and --help ask for the help and --version for the version, in every tool; the help is
// looked for before anything else is judged, so it wins wherever it stands (except as the
// value of an option, or after --), and the version wins over any refusal.
//
// A tool's main, with the texts of tool_messages.h and the writers of tool_answers.h:
//   constexpr command_line::option options[] = {{"every", true}, {"output", true, 'o'}};
//   const command_line::reading read = command_line::read_arguments(options, arguments);
//   asked::help     -> return write_answer(tool, "help", help_text(tool, description));
//   asked::version  -> return write_answer(tool, "version", version_text(tool));
//   asked::refused  -> return refuse(tool, read.refusal);
//   asked::run      -> read.value("every"), read.operands, ...; a value the tool itself
//                      refuses goes to refuse(tool, ...) with the value shown through
//                      shown_argument().
namespace command_line {

// One option of a tool.
struct option {
    std::string_view name;   // the long name without its dashes: "every" for --every
    bool takes_value;        // whether the next argument, or what follows '=', is its value
    char short_name = '\0';  // 'o' for -o; '\0' when the option has no short form
};

// What the command line asks for.
enum class asked {
    run,      // the tool's own work, with the options and operands read
    help,     // -h or --help
    version,  // --version
    refused,  // a command line the grammar refuses: see reading::refusal
};

// One option as it was given.
struct given_option {
    std::string_view name;  // the long name: the table's own, which must outlive the reading
    std::string spelled;    // as the command line wrote it, for messages: "-o", "--output"
    std::string value;      // empty for an option that takes none
};

// The command line read through a tool's table.
struct reading {
    asked what = asked::run;
    // When refused, what is wrong, in words, with every argument it quotes shown through
    // shown_argument(): "unknown option: --colour", "--every needs a value",
    // "--every given twice", "--help takes no value". Empty otherwise, even when the help
    // or the version wins over a fault.
    std::string refusal;
    std::vector<given_option> options;  // in the order given, each at most once
    std::vector<std::string> operands;  // in the order given

    // The option `name` (its long name), if it was given.
    const given_option* find(std::string_view name) const;
    // The value of the option `name`, if it was given.
    std::optional<std::string> value(std::string_view name) const;
    // Whether the option `name` was given.
    bool given(std::string_view name) const { return find(name) != nullptr; }
};

// Reads `arguments` (those after the command's name) through the table `options`. The table
// must not hold "help", "version" or the short name 'h': the grammar gives them to every tool.
reading read_arguments(std::span<const option> options, std::span<const std::string> arguments);

}  // namespace command_line
