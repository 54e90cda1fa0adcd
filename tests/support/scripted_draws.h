#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace martingale {

// A draw source that hands out chosen draws in order and counts how many were taken.
class scripted_draws {
public:
    explicit scripted_draws(std::vector<std::uint32_t> draws) : draws_(std::move(draws)) {}

    std::uint32_t draw() {
        if (taken_ == draws_.size()) {
            throw std::out_of_range("more draws taken than scripted");
        }
        return draws_[taken_++];
    }

    std::size_t taken() const { return taken_; }

private:
    std::vector<std::uint32_t> draws_;
    std::size_t taken_ = 0;
};

}  // namespace martingale
