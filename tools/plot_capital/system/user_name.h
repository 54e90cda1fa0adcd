#pragma once

#include <sys/types.h>

#include <string>

namespace plot_capital {

// The user `uid` as a message names them: "user nobody", or "user 1234" where the system
// knows no name for the number.
std::string user_name(uid_t uid);

}  // namespace plot_capital
