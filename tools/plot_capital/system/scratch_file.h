#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace plot_capital {

// The folder for scratch files: TMPDIR when it is set and not empty, else /tmp.
const char* scratch_directory();

// The scratch folder in messages: its name, and where TMPDIR names it, that it does, so that a
// reader knows which setting to mend.
std::string shown_scratch_directory();

// A name nobody can guess and make first: ".plot-capital-", 12 random letters and digits
// (about 71 bits), then `suffix`. Throws chart_error when the system gives no random bytes.
std::string random_name(std::string_view suffix);

// How many random names are tried before a name found taken each time is taken for a fault.
inline constexpr int random_name_attempts = 100;

// Calls `make` with random names ending in `suffix` until it succeeds (returns 0 or more),
// fails otherwise than with EEXIST, or random_name_attempts names were tried. Returns what
// the last call returned, with its errno.
template <typename Make>
int with_random_name(std::string_view suffix, Make make) {
    int result = -1;
    for (int attempt = 0; attempt < random_name_attempts; ++attempt) {
        result = make(random_name(suffix));
        if (result >= 0 || errno != EEXIST) {
            break;
        }
    }
    return result;
}

// Makes a private file (mode 0600), open for reading and writing, in the folder open on
// `directory_fd`: a file without a name, so that nothing is left behind whatever ends the
// tool, or, where its file system makes no unnamed files, one made under a random name
// ending in `suffix` and removed at once. With `kept_name`, such a named file is kept
// instead, its name stored there and its removal arranged on every ending signal (see
// ending_signals.h), with no ending signal in between. Returns its descriptor, or -1 with
// errno set.
int private_file(int directory_fd, std::string_view suffix, std::string* kept_name = nullptr);

// Reserves `bytes` of space for the file open on `fd` from its start, where the file system
// can, without changing its size: what is written there later finds the room. Returns 0, or
// the errno of a failure that says the room is missing: a file system that cannot reserve, or
// a file size limit below the reserve (which some apply to it), says nothing of the room.
int reserve_room(int fd, std::size_t bytes);

// Gives back what reserve_room() reserved, `reserved` bytes from the start, beyond the end of
// the file open on `fd`, for the next file to be written.
void release_room(int fd, std::size_t reserved);

// Makes a private_file() in the scratch folder, and reserves `reserve` bytes of space for it
// where the file system can, without changing its size: a folder that is missing or full is
// known at once. Returns its descriptor. Throws chart_error naming the folder.
int scratch_file(std::size_t reserve);

}  // namespace plot_capital
