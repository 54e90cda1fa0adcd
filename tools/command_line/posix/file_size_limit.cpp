#include "command_line/file_size_limit.h"

#include <csignal>

namespace command_line {

void fail_writes_past_the_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace command_line
