#pragma once

#include "reporting/output_sink.h"

namespace martingale {

// The sink of the process's standard output, made on first use. The build links the
// one of its system: reporting/posix/ or reporting/windows/.
output_sink& standard_output_sink();

}  // namespace martingale
