#include "reporting/standard_output.h"

#include "reporting/block_output_buffer.h"
#include "reporting/standard_output_sink.h"

namespace martingale {

namespace {

struct standard_stream {
    block_output_buffer buffer{standard_output_sink()};
    block_output_stream stream{buffer};
};

}  // namespace

block_output_stream& standard_output() {
    static standard_stream output;
    return output.stream;
}

}  // namespace martingale
