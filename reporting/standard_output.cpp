#include "reporting/standard_output.h"

#include <locale>

#include "reporting/block_output_buffer.h"
#include "reporting/standard_output_sink.h"

namespace martingale {

namespace {

struct standard_stream {
    block_output_buffer buffer{standard_output_sink()};
    std::ostream stream{&buffer};

    standard_stream() { stream.imbue(std::locale::classic()); }
};

}  // namespace

std::ostream& standard_output() {
    static standard_stream output;
    return output.stream;
}

}  // namespace martingale
