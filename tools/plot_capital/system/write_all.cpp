#include "plot_capital/system/write_all.h"

#include <cerrno>

#include "reporting/posix/write_loop.h"

namespace plot_capital {

int write_all(int fd, std::string_view data) noexcept {
    const martingale::write_result result = martingale::write_fully(fd, data.data(), data.size());
    if (result.written()) {
        return 0;
    }
    return result.error != 0 ? static_cast<int>(result.error) : EIO;
}

}  // namespace plot_capital
