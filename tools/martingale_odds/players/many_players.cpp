#include "martingale_odds/players/many_players.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "martingale_odds/players/bet_by_bet_player.h"
#include "martingale_odds/players/player_draws.h"
#include "martingale_odds/players/players_fault.h"
#include "martingale_odds/players/skipping_player.h"

namespace martingale::odds {

namespace {

// Players per block: about 2^16 expected draws, so that taking a block and adding its counts
// cost little beside playing it, yet long runs come in blocks small enough to keep every
// thread busy to the end; from 1 to 4096 players. The counts do not depend on it.
std::uint64_t players_per_block(const table_rules& rules) {
    constexpr double draws_per_block = 65536;
    const double players = draws_per_block / std::max(1.0, expected_draws_per_player(rules));
    return players >= 4096 ? 4096 : std::max(std::uint64_t{1}, static_cast<std::uint64_t>(players));
}

class shared_run {
public:
    shared_run(const table_rules& rules, const players_request& request)
        : rules_(rules),
          request_(request),
          skipping_(rules),
          block_players_(players_per_block(rules)),
          result_(request.chart_series) {}

    std::uint64_t blocks() const {
        return request_.players / block_players_ + (request_.players % block_players_ != 0);
    }

    void work() {
        player_counts counts(request_.chart_series);
        std::vector<std::uint64_t> ruin_series;
        ruin_series.reserve(block_players_);
        const std::uint64_t last_block = blocks();
        for (;;) {
            const std::uint64_t block = next_block_.fetch_add(1, std::memory_order_relaxed);
            if (block >= last_block) {
                return;
            }
            counts = player_counts(request_.chart_series);
            ruin_series.clear();
            const std::uint64_t first = block * block_players_;
            const std::uint64_t last = std::min(request_.players, first + block_players_);
            for (std::uint64_t player = first; player < last; ++player) {
                const player_outcome outcome = play(player);
                counts.add(outcome);
                if (outcome.end == player_end::ruined) {
                    ruin_series.push_back(outcome.series);
                }
            }
            const std::lock_guard lock(mutex_);
            result_.counts.add(counts);
            for (const std::uint64_t series : ruin_series) {
                result_.ruin_series.add(series);
            }
        }
    }

    players_result take_result() { return std::move(result_); }

private:
    player_outcome play(std::uint64_t player) const {
        player_draws draws(request_.seed, player);
        if (request_.method == player_method::bet_by_bet) {
            return play_bet_by_bet(rules_, draws);
        }
        return skipping_.play(draws);
    }

    const table_rules& rules_;
    const players_request& request_;
    skipping_player skipping_;
    std::uint64_t block_players_;
    std::atomic<std::uint64_t> next_block_{0};
    std::mutex mutex_;
    players_result result_;
};

}  // namespace

unsigned default_player_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

players_result play_players(const table_rules& rules, const players_request& request) {
    shared_run run(rules, request);
    // No more threads than blocks: one more would find nothing to play.
    const unsigned asked = request.threads == 0 ? default_player_threads() : request.threads;
    const auto threads =
        static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(asked, run.blocks())));
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned helper = 1; helper < threads; ++helper) {
        try {
            helpers.emplace_back([&run] { run.work(); });
        } catch (const std::system_error&) {
            break;  // the threads started share the blocks; the counts are the same
        }
    }
    run.work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return run.take_result();
}

}  // namespace martingale::odds
