#include "command_line/file_size_limit.h"

namespace command_line {

// Windows has no file size limit of the process, and no signal for it.
void fail_writes_past_the_file_size_limit() {}

}  // namespace command_line
