#pragma once

#include <utility>
#include <vector>

#include "reporting/output_stream.h"
#include "reporting/posix/descriptor_sink.h"
#include "tests/support/fake_descriptor.h"

namespace martingale {

// The program's output stream over a descriptor whose kernel is the fake descriptor,
// which replies to write() as `replies` say.
struct fake_output_stream {
    fake_descriptor fd;
    descriptor_sink sink{1, fake_descriptor::calls};
    output_stream out{sink};

    explicit fake_output_stream(std::vector<write_reply> replies = {}) : fd(std::move(replies)) {}
};

}  // namespace martingale
