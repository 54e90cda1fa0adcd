/*
 * Builds one stream over standard_output_sink() on first call and shares it afterwards.
 */
#include "reporting/standard_output.h"

#include "reporting/output_sink.h"

namespace martingale {

output_stream& standard_output() {
    static output_stream stream{standard_output_sink()};
    return stream;
}

}  // namespace martingale
