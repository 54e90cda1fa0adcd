#pragma once

#include <string>

namespace plot_capital {

// Whether `output` is spelt as a name of one of the tool's descriptors: "-", /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N or /proc/thread-self/fd/N, with any empty, "." or
// ".." parts ("//dev/./stdout"). Such a name has no extension to tell the chart's format by.
// What the output is, the walk of its path decides (chart_target), never its spelling.
bool names_a_descriptor(const std::string& output);

}  // namespace plot_capital
