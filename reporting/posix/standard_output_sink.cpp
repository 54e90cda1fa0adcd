/*
 * Supplies the POSIX sink for standard output, built on first call.
 */
#include <unistd.h>

#include "reporting/posix/descriptor_sink.h"

namespace martingale {

output_sink& standard_output_sink() {
    static descriptor_sink sink{STDOUT_FILENO};
    return sink;
}

}  // namespace martingale
