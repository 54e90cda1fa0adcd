#include "plot_capital/chart_file/document_title.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "plot_capital/chart_file/whole_chart.h"
#include "plot_capital/vocabulary/chart_error.h"
#include "reporting/posix/read_loop.h"
#include "reporting/posix/write_loop.h"

namespace plot_capital {

namespace {

constexpr std::string_view gnuplot_svg_title = "<title>Gnuplot</title>";

std::string xml_escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A PDF literal string: parentheses and backslashes escaped. Nothing for other than
// printable ASCII, which a literal string would need in UTF-16 to mean.
std::optional<std::string> pdf_literal(std::string_view text) {
    std::string literal(1, '(');
    for (const char c : text) {
        if (c < ' ' || c > '~') {
            return std::nullopt;
        }
        if (c == '(' || c == ')' || c == '\\') {
            literal += '\\';
        }
        literal += c;
    }
    return literal + ")";
}

// The whole number after `key` (and blanks) in `text`.
std::optional<unsigned long long> number_after(std::string_view text, std::string_view key) {
    const auto at = text.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(at + key.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\r' || rest.front() == '\n')) {
        rest.remove_prefix(1);
    }
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc{} || end == rest.data()) {
        return std::nullopt;
    }
    return value;
}

std::string offset_entry(std::size_t offset) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);  // 20 bytes, as the table's are
    return entry;
}

void read_whole(int fd, std::string& bytes) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        throw chart_error(std::string("cannot read the chart back: ") + std::strerror(errno));
    }
    bytes.resize(static_cast<std::size_t>(status.st_size));
    const martingale::read_result got = martingale::read_fully_at(fd, bytes, 0);
    if (got.error != 0 || got.count != bytes.size()) {
        throw chart_error(std::string("cannot read the chart back: ") +
                          std::strerror(got.error != 0 ? got.error : EIO));
    }
}

void write_at(int fd, std::string_view bytes, std::size_t offset) {
    const martingale::write_result result = martingale::write_fully_at(fd, bytes, static_cast<off_t>(offset));
    if (!result.written()) {
        throw chart_error("cannot give the chart its title: " + martingale::describe(result));
    }
}

}  // namespace

std::optional<std::string> svg_with_title(std::string_view svg, std::string_view title) {
    const auto root = svg.find("<svg");
    const auto at = svg.find(gnuplot_svg_title);
    if (root == std::string_view::npos || at == std::string_view::npos || root > at) {
        return std::nullopt;
    }
    const auto root_end = root + std::string_view("<svg").size();
    std::string titled{svg.substr(0, root_end)};
    titled += " xml:space=\"preserve\"";
    titled += svg.substr(root_end, at - root_end);
    titled += "<title>";
    titled += xml_escaped(title);
    titled += "</title>";
    titled += svg.substr(at + gnuplot_svg_title.size());
    return titled;
}

std::optional<std::string> pdf_title_update(std::string_view pdf, std::string_view title) {
    const auto literal = pdf_literal(title);
    const auto trailer_at = pdf.rfind("\ntrailer");
    if (!literal || trailer_at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view trailer = pdf.substr(trailer_at);
    const auto size = number_after(trailer, "/Size");
    const auto root = number_after(trailer, "/Root");
    const auto info = number_after(trailer, "/Info");
    const auto previous = number_after(trailer, "startxref");
    if (!size || !root || !info || !previous || trailer.find("/Encrypt") != std::string_view::npos) {
        return std::nullopt;
    }
    // The information dictionary as it is, to keep what it says (the producer, the date).
    std::string object = "\n";  // appended: g++ 12 warns falsely on "\n" + text (-Wrestrict)
    object += std::to_string(*info);
    object += " 0 obj";
    const auto object_at = pdf.rfind(object, trailer_at);
    if (object_at == std::string_view::npos) {
        return std::nullopt;
    }
    const auto open = pdf.find("<<", object_at);
    const auto close = pdf.find(">>", open);
    const auto end = pdf.find("endobj", object_at);
    if (open == std::string_view::npos || close == std::string_view::npos || end == std::string_view::npos ||
        close > end || pdf.substr(open + 2, close - open - 2).find("<<") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view entries = pdf.substr(open + 2, close - open - 2);
    std::string update = pdf.ends_with("\n") ? "" : "\n";
    const std::size_t new_object_at = pdf.size() + update.size();
    update += std::to_string(*info) + " 0 obj\n<< /Title " + *literal + std::string(entries) + " >>\nendobj\n";
    const std::size_t xref_at = pdf.size() + update.size();
    update += "xref\n" + std::to_string(*info) + " 1\n" + offset_entry(new_object_at);
    update += "trailer\n<< /Size " + std::to_string(*size) + " /Root " + std::to_string(*root) + " 0 R /Info " +
              std::to_string(*info) + " 0 R /Prev " + std::to_string(*previous) + " >>\nstartxref\n" +
              std::to_string(xref_at) + "\n%%EOF\n";
    return update;
}

void give_document_title(int fd, chart_format format, std::string_view title) {
    // A chart cut short (a full disk) is left for the check of the whole chart to report.
    if (format == chart_format::png || !is_whole_chart(fd, format)) {
        return;
    }
    std::string bytes;
    read_whole(fd, bytes);
    if (format == chart_format::svg) {
        if (const auto titled = svg_with_title(bytes, title)) {
            // Both come before anything else of size: what follows them moves on.
            const std::size_t from = bytes.find("<svg");
            write_at(fd, std::string_view{*titled}.substr(from), from);
            if (titled->size() < bytes.size() && ftruncate(fd, static_cast<off_t>(titled->size())) != 0) {
                throw chart_error(std::string("cannot give the chart its title: ") + std::strerror(errno));
            }
        }
        return;
    }
    if (const auto update = pdf_title_update(bytes, title)) {
        write_at(fd, *update, bytes.size());
    }
}

}  // namespace plot_capital
