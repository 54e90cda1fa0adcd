#include "reporting/standard_output.h"

#include <unistd.h>

#include <locale>

#include "reporting/block_output_buffer.h"

namespace martingale {

namespace {

struct descriptor_stream {
    block_output_buffer buffer{STDOUT_FILENO};
    std::ostream stream{&buffer};

    descriptor_stream() { stream.imbue(std::locale::classic()); }
};

}  // namespace

std::ostream& standard_output() {
    static descriptor_stream output;
    return output.stream;
}

}  // namespace martingale
