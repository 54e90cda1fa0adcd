#include "plot_capital/system/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "plot_capital/vocabulary/chart_error.h"

namespace plot_capital {

std::string user_name(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> text(16384);
    if (getpwuid_r(uid, &entry, text.data(), text.size(), &found) == 0 && found != nullptr) {
        return "user " + shown_name(found->pw_name);
    }
    return "user " + std::to_string(uid);
}

}  // namespace plot_capital
