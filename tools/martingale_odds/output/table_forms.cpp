#include "martingale_odds/output/table_forms.h"

#include <algorithm>
#include <cstdio>

#include "martingale_odds/output/number_text.h"
#include "martingale_odds/output/table_cells.h"

namespace martingale::odds {
namespace {

std::string csv_field(const table_cell& cell) {
    switch (cell.what) {
        case table_cell::kind::absent:
            return {};
        case table_cell::kind::whole:
            return std::to_string(cell.whole);
        case table_cell::kind::number:
            return number_text(cell.number);
        case table_cell::kind::infinite:
            return "infinite";
        case table_cell::kind::beyond:
            return std::string(">").append(std::to_string(cell.whole));
        case table_cell::kind::written:
            return cell.text;
        case table_cell::kind::text:
            break;
    }
    if (cell.text.find_first_of(",\"\r\n") == std::string::npos) {
        return cell.text;
    }
    std::string quoted = "\"";
    for (const char c : cell.text) {
        quoted += c;
        if (c == '"') {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The key and value of `cell`, with the key beside it that says why a value is null.
std::string json_members(const keyed_cell& keyed) {
    const table_cell& cell = keyed.cell;
    const std::string key = json_string(keyed.key) + ": ";
    switch (cell.what) {
        case table_cell::kind::absent:
            return {};
        case table_cell::kind::whole:
            return key + std::to_string(cell.whole);
        case table_cell::kind::number:
            return key + number_text(cell.number);
        case table_cell::kind::text:
            return key + json_string(cell.text);
        case table_cell::kind::written:
            return key + cell.text;
        case table_cell::kind::infinite:
            return key + "null, " + json_string(keyed.key + "_infinite") + ": true";
        case table_cell::kind::beyond:
            return key + "null, " + json_string(keyed.key + "_beyond") + ": " + std::to_string(cell.whole);
    }
    return {};
}

}  // namespace

std::string csv_form(const answer_rows& answers) {
    const std::vector<std::string> keys = column_keys(answers);
    std::string csv;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        csv += i == 0 ? "" : ",";
        csv += keys[i];
    }
    csv += "\n";
    for (const answer_row& row : answers.rows) {
        const std::vector<keyed_cell> cells = row_cells(row, answers);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto found =
                std::find_if(cells.begin(), cells.end(), [&](const keyed_cell& cell) { return cell.key == keys[i]; });
            csv += i == 0 ? "" : ",";
            if (found != cells.end()) {
                csv += csv_field(found->cell);
            }
        }
        csv += "\n";
    }
    return csv;
}

std::string json_form(const answer_rows& answers) {
    std::string json = "[\n";
    for (std::size_t r = 0; r < answers.rows.size(); ++r) {
        std::string members;
        for (const keyed_cell& cell : row_cells(answers.rows[r], answers)) {
            const std::string member = json_members(cell);
            if (!member.empty()) {
                members += members.empty() ? "" : ", ";
                members += member;
            }
        }
        json += "  {";
        json += members;
        json += r + 1 < answers.rows.size() ? "},\n" : "}\n";
    }
    return json + "]\n";
}

}  // namespace martingale::odds
