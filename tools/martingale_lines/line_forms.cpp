#include "tools/martingale_lines/line_forms.h"

#include <array>

namespace martingale_lines {

namespace {

std::array<std::string, 5> values_of(const true_tally& tally) {
    return {std::to_string(tally.line), decimal(tally.series_number), decimal(tally.wins), decimal(tally.losses),
            decimal(tally.capital)};
}

}  // namespace

std::optional<line_form> line_form_named(std::string_view name) {
    if (name == "text") {
        return line_form::text;
    }
    if (name == "csv") {
        return line_form::csv;
    }
    if (name == "json") {
        return line_form::json;
    }
    return std::nullopt;
}

std::string csv_header() {
    std::string header;
    for (const std::string_view name : tally_names) {
        header.append(header.empty() ? "" : ",").append(name);
    }
    return header + "\n";
}

std::string csv_row(const true_tally& tally) {
    std::string row;
    for (const std::string& value : values_of(tally)) {
        row.append(row.empty() ? "" : ",").append(value);
    }
    return row + "\n";
}

std::string json_object(const true_tally& tally) {
    const std::array<std::string, 5> values = values_of(tally);
    std::string object = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        object.append(i == 0 ? "\"" : ",\"").append(tally_names[i]).append("\":").append(values[i]);
    }
    return object + "}\n";
}

}  // namespace martingale_lines
