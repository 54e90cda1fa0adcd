#include <windows.h>

#include "reporting/windows/handle_sink.h"

namespace martingale {

// Standard output as the process found it at its first line: a console, a pipe, a file
// or nothing at all (then every write fails and the stream goes silent).
output_sink& standard_output_sink() {
    static handle_sink sink{GetStdHandle(STD_OUTPUT_HANDLE)};
    return sink;
}

}  // namespace martingale
