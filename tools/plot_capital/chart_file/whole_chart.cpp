#include "plot_capital/chart_file/whole_chart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "reporting/posix/read_loop.h"

namespace plot_capital {

namespace {

// At most this many bytes of what may follow the end are looked through.
constexpr off_t max_trailing = 16;

}  // namespace

bool is_whole_chart(int fd, chart_format format) {
    const format_row& marks = row_of(format);
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(marks.signature.size() + marks.end.size())) {
        return false;
    }
    std::string head(marks.signature.size(), '\0');
    if (martingale::read_fully_at(fd, head, 0).count != head.size() || head != marks.signature) {
        return false;
    }
    const off_t tail_size = std::min<off_t>(status.st_size, static_cast<off_t>(marks.end.size()) + max_trailing);
    std::string tail(static_cast<std::size_t>(tail_size), '\0');
    if (martingale::read_fully_at(fd, tail, status.st_size - tail_size).count != tail.size()) {
        return false;
    }
    std::string_view last{tail};
    while (!last.empty() && marks.trailing.find(last.back()) != std::string_view::npos) {
        last.remove_suffix(1);
    }
    return last.ends_with(marks.end);
}

}  // namespace plot_capital
