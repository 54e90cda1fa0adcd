#include "plot_capital/chart_file/whole_chart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace plot_capital {

namespace {

using namespace std::string_view_literals;

struct signature_and_end {
    std::string_view signature;
    std::string_view end;
    // What may follow the end: nothing for a PNG, blanks and line ends for text.
    std::string_view trailing;
};

// The last chunk of every PNG: length 0, type "IEND", then the chunk's CRC.
constexpr signature_and_end png{"\x89PNG\r\n\x1a\n"sv, "\0\0\0\0IEND\xae\x42\x60\x82"sv, ""sv};
constexpr signature_and_end svg{"<?xml"sv, "</svg>"sv, " \t\r\n"sv};
constexpr signature_and_end pdf{"%PDF-"sv, "%%EOF"sv, "\r\n"sv};

const signature_and_end& marks_of(chart_format format) {
    switch (format) {
        case chart_format::svg:
            return svg;
        case chart_format::pdf:
            return pdf;
        case chart_format::png:
            break;
    }
    return png;
}

// At most this many bytes of what may follow the end are looked through.
constexpr off_t max_trailing = 16;

}  // namespace

bool is_whole_chart(int fd, chart_format format) {
    const signature_and_end& marks = marks_of(format);
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(marks.signature.size() + marks.end.size())) {
        return false;
    }
    std::array<char, 32> head{};
    if (pread(fd, head.data(), marks.signature.size(), 0) != static_cast<ssize_t>(marks.signature.size()) ||
        std::string_view(head.data(), marks.signature.size()) != marks.signature) {
        return false;
    }
    std::array<char, 32> tail{};
    const off_t tail_size = std::min<off_t>(status.st_size, static_cast<off_t>(marks.end.size()) + max_trailing);
    const auto size = static_cast<std::size_t>(tail_size);
    if (pread(fd, tail.data(), size, status.st_size - tail_size) != tail_size) {
        return false;
    }
    std::string_view last{tail.data(), size};
    while (!last.empty() && marks.trailing.find(last.back()) != std::string_view::npos) {
        last.remove_suffix(1);
    }
    return last.ends_with(marks.end);
}

}  // namespace plot_capital
