#include "tools/plot_capital/chart_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/plot_capital/chart_error.h"

namespace plot_capital {

namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

chart_file::chart_file(std::string output) : output_(std::move(output)) {
    struct stat status {};
    if (output_.empty() || output_.back() == '/' || (stat(output_.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        throw chart_error("cannot write the chart to " + output_ + ": it is a directory");
    }
    const std::string directory = directory_of(output_);
    for (int attempt = 0;; ++attempt) {
        temporary_ = directory + "/.plot-capital-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".png";
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return;
        }
        if (errno != EEXIST || attempt == 100) {
            const int error = errno;
            temporary_.clear();
            throw chart_error("cannot write a chart in " + directory + ": " + std::strerror(error));
        }
    }
}

chart_file::~chart_file() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

void chart_file::commit() {
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_size == 0) {
        throw chart_error("gnuplot wrote no chart");
    }
    if (close(fd_) != 0) {
        fd_ = -1;
        throw chart_error("cannot write the chart to " + output_ + ": " + std::strerror(errno));
    }
    fd_ = -1;
    if (rename(temporary_.c_str(), output_.c_str()) != 0) {
        throw chart_error("cannot write the chart to " + output_ + ": " + std::strerror(errno));
    }
    temporary_.clear();
}

}  // namespace plot_capital
