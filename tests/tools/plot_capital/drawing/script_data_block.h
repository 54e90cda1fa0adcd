#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace plot_capital {

// The rows of the data block `$name` in a gnuplot script, each a list of numbers; a failure of
// the test that asks when the script has no such block.
inline std::vector<std::vector<double>> data_block(const std::string& script, const std::string& name) {
    const std::string start = "$" + name + " << EOD\n";
    const auto begin = script.find(start);
    if (begin == std::string::npos) {
        ADD_FAILURE() << "no data block " << name;
        return {};
    }
    std::istringstream block{
        script.substr(begin + start.size(), script.find("EOD\n", begin + start.size()) - begin - start.size())};
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(block, line);) {
        std::istringstream fields{line};
        rows.emplace_back();
        for (double value; fields >> value;) {
            rows.back().push_back(value);
        }
    }
    return rows;
}

}  // namespace plot_capital
