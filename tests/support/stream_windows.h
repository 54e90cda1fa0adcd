#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace martingale {

// The lines of the program's stream that tests read in full, from line 1.
inline constexpr std::uint64_t near_lines = 3'000'000;

// Lines first, first + every, first + 2 x every, ..., count of them.
struct stream_window {
    const char* what;
    std::uint64_t first, count, every;
};

// The windows of the stream worth checking within its near lines, where the lines are known
// from the stream itself: its first line and first buffer, the counters' wraps, the first
// period's end, long windows and strides; then `random` windows of at most `longest` lines,
// every second one a stride, from a generator seeded with `seed`.
inline std::vector<stream_window> near_windows(int random, std::uint64_t longest, std::uint64_t seed) {
    std::vector<stream_window> windows{
        {"line 1", 1, 1, 1},
        {"lines 1 to 20", 1, 20, 1},
        {"across the first 512-character buffer's end", 8, 2, 1},
        {"across the wrap of the series number", 214'745, 10, 1},
        {"across the wrap of the wins", 214'955, 10, 1},
        {"across the series number's wrap back to positive", 429'493, 10, 1},
        {"across the first period's end", 107'470, 20, 1},
        {"a long window", 1'000'000, 200'000, 1},
        {"the last near lines", near_lines - 9, 10, 1},
        {"every second line across the first buffer's end", 1, 30, 2},
        {"strides across the first period", 100'001, 30, 997},
        {"every 1000th line from line 1", 1, 3000, 1000},
    };
    std::mt19937_64 generator{seed};
    for (int i = 0; i < random; ++i) {
        const std::uint64_t every =
            i % 2 == 0 ? 1 : std::uniform_int_distribution<std::uint64_t>{2, 100'000}(generator);
        const std::uint64_t most = std::min<std::uint64_t>(longest, (near_lines - 1) / every + 1);
        const std::uint64_t count = std::uniform_int_distribution<std::uint64_t>{1, most}(generator);
        const std::uint64_t first =
            std::uniform_int_distribution<std::uint64_t>{1, near_lines - (count - 1) * every}(generator);
        windows.push_back({"random", first, count, every});
    }
    return windows;
}

}  // namespace martingale
