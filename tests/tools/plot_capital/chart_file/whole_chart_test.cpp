// The whole-chart check on each format's whole files, files cut short and files of another
// format.
#include "plot_capital/chart_file/whole_chart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace plot_capital {
namespace {

using namespace std::string_literals;

bool is_whole(const std::string& bytes, chart_format format) {
    std::FILE* file = std::tmpfile();
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fflush(file);
    const bool whole = is_whole_chart(fileno(file), format);
    std::fclose(file);
    return whole;
}

const std::string png_start = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
const std::string png_end = "\0\0\0\0IEND\xae\x42\x60\x82"s;
const std::string svg_start = "<?xml version=\"1.0\" encoding=\"utf-8\"  standalone=\"no\"?>\n<svg>\n";
const std::string pdf_start = "%PDF-1.5\n%\xb5\xed\xae\xfb\n";
const std::string pdf_end = "startxref\n9802\n%%EOF";

TEST(WholeChart, KnowsEachFormatsSignatureAndEnd) {
    const struct {
        const char* name;
        std::string bytes;
        chart_format format;
        bool whole;
    } cases[] = {
        {"png", png_start + "data" + png_end, chart_format::png, true},
        {"png cut short", png_start + "data" + png_end.substr(0, 11), chart_format::png, false},
        {"png with a byte after its end", png_start + png_end + "\n", chart_format::png, false},
        {"png without its signature", "\x89PNG\r\n\x1a" + png_end, chart_format::png, false},
        {"png's end alone", png_end, chart_format::png, false},
        {"svg", svg_start + "</g>\n</svg>", chart_format::svg, true},
        {"svg and blank lines", svg_start + "</svg>\n\n", chart_format::svg, true},
        {"svg and CR LF", svg_start + "</svg>\r\n", chart_format::svg, true},
        {"svg cut short", svg_start + "</g>\n</sv", chart_format::svg, false},
        {"svg cut in its last group", svg_start + "<g>\n<path d='M1,2'/>\n", chart_format::svg, false},
        {"svg with text after its end", svg_start + "</svg>\n<g>", chart_format::svg, false},
        {"svg without its declaration", "<svg>\n</svg>\n", chart_format::svg, false},
        {"pdf", pdf_start + "1 0 obj\n" + pdf_end + "\n", chart_format::pdf, true},
        {"pdf without its last line end", pdf_start + pdf_end, chart_format::pdf, true},
        {"pdf with CR LF", pdf_start + pdf_end + "\r\n", chart_format::pdf, true},
        {"pdf cut short", pdf_start + pdf_end.substr(0, pdf_end.size() - 1), chart_format::pdf, false},
        {"pdf cut before its trailer", pdf_start + "1 0 obj\n<< /Type /Page", chart_format::pdf, false},
        {"pdf with a blank after its end", pdf_start + pdf_end + " ", chart_format::pdf, false},
        {"pdf without its signature", "%!PS-Adobe\n" + pdf_end, chart_format::pdf, false},
        // Each format's bytes are no other's.
        {"png taken for svg", png_start + png_end, chart_format::svg, false},
        {"png taken for pdf", png_start + png_end, chart_format::pdf, false},
        {"svg taken for png", svg_start + "</svg>\n", chart_format::png, false},
        {"pdf taken for svg", pdf_start + pdf_end, chart_format::svg, false},
        {"empty, as png", "", chart_format::png, false},
        {"empty, as svg", "", chart_format::svg, false},
        {"empty, as pdf", "", chart_format::pdf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_whole(c.bytes, c.format), c.whole);
    }
}

TEST(WholeChart, ADescriptorThatCannotBeReadIsNoChart) {
    EXPECT_FALSE(is_whole_chart(-1, chart_format::png));
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "<?xml</svg>", 11), 11);
    EXPECT_FALSE(is_whole_chart(ends[0], chart_format::svg));
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
}  // namespace plot_capital
