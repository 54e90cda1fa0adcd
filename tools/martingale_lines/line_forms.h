#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/martingale_lines/true_tally.h"

namespace martingale_lines {

// How the lines asked are written: as the program writes them (its counters wrapped at 32
// bits), or their true tallies as comma-separated values under a header, or as one JSON
// object a line.
enum class line_form { text, csv, json };

// The form named "text", "csv" or "json"; none for any other name.
std::optional<line_form> line_form_named(std::string_view name);

// The names of the tallies, in order: the CSV header's columns and the JSON objects' keys.
inline constexpr std::string_view tally_names[] = {"line", "series_number", "wins", "losses", "capital"};

// "line,series_number,wins,losses,capital\n".
std::string csv_header();
// "1,10000,9989,12,-2287\n": every number whole, with no separator.
std::string csv_row(const true_tally& tally);
// {"line":1,"series_number":10000,"wins":9989,"losses":12,"capital":-2287} and a line end.
std::string json_object(const true_tally& tally);

}  // namespace martingale_lines
