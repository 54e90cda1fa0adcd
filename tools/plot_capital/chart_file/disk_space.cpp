#include "plot_capital/chart_file/disk_space.h"

#include <sys/statvfs.h>

#include <cstdint>

namespace plot_capital {

namespace {

// Several times the largest chart gnuplot draws here.
constexpr std::uint64_t chart_room = std::uint64_t{4} << 20;

}  // namespace

bool may_be_full(int fd) {
    struct statvfs space {};
    if (fstatvfs(fd, &space) != 0) {
        return true;
    }
    return std::uint64_t{space.f_bavail} * space.f_frsize < chart_room;
}

}  // namespace plot_capital
