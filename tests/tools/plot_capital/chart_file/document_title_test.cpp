// The vector charts' document title: the SVG's <title> and its blanks kept, the PDF's
// information dictionary updated at its end as a reader of PDF follows it.
#include "plot_capital/chart_file/document_title.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace plot_capital {
namespace {

const std::string svg_start =
    "<?xml version=\"1.0\" encoding=\"utf-8\"  standalone=\"no\"?>\n<svg \n width=\"1200\">\n\n";
const std::string svg_rest =
    "\n<desc>Produced by GNUPLOT</desc>\n<text><tspan>(×10</tspan><tspan> units)</tspan></text>\n</svg>\n";

TEST(DocumentTitle, TheSvgsTitleIsTheChartsAndItsBlanksAreKept) {
    const auto titled = svg_with_title(svg_start + "<title>Gnuplot</title>" + svg_rest, "Capital & <more>");
    ASSERT_TRUE(titled);
    EXPECT_EQ(*titled,
              "<?xml version=\"1.0\" encoding=\"utf-8\"  standalone=\"no\"?>\n<svg xml:space=\"preserve\" \n "
              "width=\"1200\">\n\n<title>Capital &amp; &lt;more&gt;</title>" +
                  svg_rest);
    // Not an SVG as gnuplot writes it: left alone.
    EXPECT_FALSE(svg_with_title(svg_start + svg_rest, "Capital"));
    EXPECT_FALSE(svg_with_title("<title>Gnuplot</title>" + svg_rest, "Capital"));
}

// A PDF as cairo ends one: its objects, the cross-reference table, the trailer; the
// information dictionary is object 3.
std::string small_pdf() {
    std::string pdf = "%PDF-1.5\n";
    const std::size_t catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const std::size_t pages = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const std::size_t info = pdf.size();
    pdf +=
        "3 0 obj\n<< /Producer (cairo 1.16.0 (https://cairographics.org))\n   /CreationDate (D:20270101)\n>>\nendobj\n";
    const std::size_t xref = pdf.size();
    char table[200];
    std::snprintf(table, sizeof table,
                  "xref\n0 4\n0000000000 65535 f \n%010zu 00000 n \n%010zu 00000 n \n%010zu 00000 n \n", catalog, pages,
                  info);
    pdf += table;
    pdf += "trailer\n<< /Size 4\n   /Root 1 0 R\n   /Info 3 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The number after `key` in `text` from `from` on.
std::size_t number_after(const std::string& text, const std::string& key, std::size_t from = 0) {
    return std::stoul(text.substr(text.find(key, from) + key.size()));
}

TEST(DocumentTitle, ThePdfGetsAnUpdateWhoseTableAndTrailerLeadToItsTitle) {
    const std::string pdf = small_pdf();
    const auto update = pdf_title_update(pdf, "Capital (of a player) \\ 2");
    ASSERT_TRUE(update);
    const std::string updated = pdf + *update;
    ASSERT_TRUE(updated.ends_with("%%EOF\n"));
    // The last startxref leads to the new table, whose one entry leads to the new dictionary.
    const std::size_t last_startxref = updated.rfind("startxref\n");
    const std::size_t table = number_after(updated, "startxref\n", last_startxref);
    ASSERT_LT(table, updated.size());
    EXPECT_TRUE(updated.substr(table).starts_with("xref\n3 1\n")) << updated.substr(table);
    const std::string entry = updated.substr(table + std::string("xref\n3 1\n").size(), 20);
    EXPECT_TRUE(entry.ends_with(" 00000 n \n")) << entry;
    const std::size_t object = std::stoul(entry);
    EXPECT_EQ(updated.substr(object),
              "3 0 obj\n<< /Title (Capital \\(of a player\\) \\\\ 2) /Producer (cairo 1.16.0 "
              "(https://cairographics.org))\n   /CreationDate (D:20270101)\n >>\nendobj\n" +
                  updated.substr(table));
    // The new trailer keeps the old one's entries and points back to its table.
    const std::string trailer = updated.substr(updated.rfind("trailer"));
    EXPECT_EQ(trailer.substr(0, trailer.find(">>") + 2), "trailer\n<< /Size 4 /Root 1 0 R /Info 3 0 R /Prev " +
                                                             std::to_string(number_after(pdf, "startxref\n")) + " >>");
}

TEST(DocumentTitle, APdfItCannotUpdateSafelyIsLeftAlone) {
    const std::string pdf = small_pdf();
    std::string encrypted = pdf;
    encrypted.insert(encrypted.find("   /Info"), "   /Encrypt 5 0 R\n");
    std::string no_info = pdf;
    no_info.replace(no_info.find("3 0 obj"), 7, "4 0 obj");
    const struct {
        const char* name;
        std::string pdf;
        std::string title;
    } cases[] = {
        {"a cross-reference stream, no trailer", pdf.substr(0, pdf.find("trailer")), "Capital"},
        {"encrypted", encrypted, "Capital"},
        {"no information dictionary", no_info, "Capital"},
        {"a title of more than ASCII", pdf, "Capital ×10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(pdf_title_update(c.pdf, c.title));
    }
}

// The chart's file itself, as gnuplot has left it: titled in place; a bitmap, or a chart cut
// short, left alone.
TEST(DocumentTitle, GivesTheChartsFileItsTitle) {
    const std::string svg = svg_start + "<title>Gnuplot</title>" + svg_rest;
    const struct {
        chart_format format;
        std::string before;
        std::string after;
    } cases[] = {
        {chart_format::svg, svg, *svg_with_title(svg, "Capital")},
        {chart_format::pdf, small_pdf(), small_pdf() + *pdf_title_update(small_pdf(), "Capital")},
        {chart_format::png, "\x89PNG\r\n", "\x89PNG\r\n"},
        // Cut short, as on a full disk: left for the check of the whole chart to report.
        {chart_format::svg, svg.substr(0, svg.size() - 8), svg.substr(0, svg.size() - 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(name_of(c.format)));
        std::FILE* file = std::tmpfile();
        ASSERT_EQ(std::fwrite(c.before.data(), 1, c.before.size(), file), c.before.size());
        std::fflush(file);
        give_document_title(fileno(file), c.format, "Capital");
        std::rewind(file);
        std::string after(c.after.size() + 16, '\0');
        after.resize(std::fread(after.data(), 1, after.size(), file));
        std::fclose(file);
        EXPECT_EQ(after, c.after);
    }
}

}  // namespace
}  // namespace plot_capital
