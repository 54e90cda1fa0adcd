#pragma once

namespace command_line {

// Makes a write that passes the file size limit (ulimit -f) fail with "File too large", as a
// full disk fails one, instead of ending the process by SIGXFSZ without a word. Nothing on a
// system without the signal.
void fail_writes_past_the_file_size_limit();

}  // namespace command_line
