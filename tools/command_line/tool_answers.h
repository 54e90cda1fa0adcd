#pragma once

#include <string_view>

#include "command_line/tool_messages.h"

// Writing what a tool answers to its command line before it does any work of its own.
namespace command_line {

// Writes `text` (the help or the version) on standard output as the program writes its
// stream, through the same buffer and sink: into a pipe whose reader has gone the process
// ends as it would there (by SIGPIPE, or with status 141 where SIGPIPE is ignored), a
// non-blocking descriptor that is full is waited for, and a file size limit is a failed
// write. Returns 0 once it is all written; on a failed write, says
// "<name>: cannot write the <what>: <the system's reason>" on standard error and returns 1.
// `what` is "help" or "version".
int write_answer(const tool_identity& tool, std::string_view what, std::string_view text);

// Says refusal_text(tool, what_is_wrong) on standard error and returns refused_status.
// Nothing is written on standard output.
int refuse(const tool_identity& tool, std::string_view what_is_wrong);

}  // namespace command_line
