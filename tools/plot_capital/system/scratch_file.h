#pragma once

#include <cstddef>

namespace plot_capital {

// The folder for scratch files: TMPDIR when it is set and not empty, else /tmp.
const char* scratch_directory();

// Makes a file without a name in the scratch folder (or, where its file system makes no
// unnamed files, one made under a random name and removed at once), so that nothing is left
// behind whatever ends the tool, and reserves `reserve` bytes of space for it where the file
// system can, without changing its size: a folder that is missing or full is known at once.
// Returns its descriptor, open for reading and writing. Throws chart_error naming the folder.
int scratch_file(std::size_t reserve);

}  // namespace plot_capital
