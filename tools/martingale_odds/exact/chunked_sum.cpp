#include "chunked_sum.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace martingale::odds {

double scaled_sum::log() const {
    if (!(sum > 0)) return -std::numeric_limits<double>::infinity();
    return scale + std::log(sum);
}

void scaled_sum::add_log(double log_term) {
    if (sum == 0 && log_term > -std::numeric_limits<double>::infinity()) scale = log_term;
    if (log_term - scale > 600) {
        sum *= std::exp(scale - log_term);
        scale = log_term;
    }
    sum += std::exp(log_term - scale);
}

unsigned summing_threads(unsigned threads) {
    if (threads > 0) return threads;
#ifdef __linux__
    // The processors this process may run on (fewer than the system's under taskset or a
    // container's share): more threads than those would only take turns.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

scaled_sum sum_in_chunks(std::uint64_t first, std::uint64_t last, std::uint64_t chunk_terms, unsigned threads,
                         const std::function<scaled_sum(std::uint64_t from, std::uint64_t to)>& chunk) {
    if (last < first) return {};
    const std::uint64_t count = (last - first) / chunk_terms + 1;
    std::vector<scaled_sum> sums(count);
    std::atomic<std::uint64_t> next{0};
    const auto work = [&] {
        for (std::uint64_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            const std::uint64_t from = first + i * chunk_terms;
            sums[i] = chunk(from, std::min(last, from + (chunk_terms - 1)));
        }
    };
    // A thread is started only for at least chunks_per_thread chunks: starting one costs about
    // what summing a chunk does.
    constexpr std::uint64_t chunks_per_thread = 16;
    const std::uint64_t helpers = std::clamp<std::uint64_t>(count / chunks_per_thread, 1, summing_threads(threads)) - 1;
    std::vector<std::thread> running;
    running.reserve(helpers);
    for (std::uint64_t i = 0; i < helpers; ++i) running.emplace_back(work);
    work();
    for (std::thread& helper : running) helper.join();
    // In the chunks' order: the largest scale first found, then every sum brought to it.
    double top = -std::numeric_limits<double>::infinity();
    for (const scaled_sum& piece : sums)
        if (piece.sum > 0) top = std::max(top, piece.scale);
    scaled_sum whole;
    if (top == -std::numeric_limits<double>::infinity()) return whole;
    whole.scale = top;
    for (const scaled_sum& piece : sums)
        if (piece.sum > 0) whole.sum += piece.sum * std::exp(piece.scale - top);
    return whole;
}

}  // namespace martingale::odds
