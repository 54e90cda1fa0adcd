#include <cstring>
#include <string>

#include "reporting/vocabulary/write_result.h"

namespace martingale {

std::string describe(const write_result& result) {
    if (result.error == 0) {
        return "the system took no byte";
    }
    return std::strerror(static_cast<int>(result.error));
}

}  // namespace martingale
