#include "reporting/standard_output.h"

#include <unistd.h>

#include "reporting/block_output_buffer.h"

namespace martingale {

namespace {

struct descriptor_stream {
    block_output_buffer buffer{STDOUT_FILENO};
    block_output_stream stream{buffer};
};

}  // namespace

block_output_stream& standard_output() {
    static descriptor_stream output;
    return output.stream;
}

}  // namespace martingale
