#include "plot_capital/vocabulary/descriptor_spelling.h"

#include <algorithm>
#include <vector>

namespace plot_capital {

namespace {

// `path` with its empty and "." parts left out and each ".." taking the part before it away.
std::string lexically_normal(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string& part : parts) {
        normal.append("/").append(part);
    }
    return normal;
}

}  // namespace

bool names_a_descriptor(const std::string& output) {
    if (output == "-") {
        return true;
    }
    if (!output.starts_with('/') || output.back() == '/') {
        return false;
    }
    const std::string normal = lexically_normal(output);
    if (normal == "/dev/stdout" || normal == "/dev/stderr") {
        return true;
    }
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        if (normal.starts_with(prefix) && normal.size() > prefix.size() &&
            normal.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace plot_capital
