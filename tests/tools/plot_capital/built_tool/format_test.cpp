// The built tool's chart formats: the format the name or --format chooses, each one's start
// and end, a render of the vector image and of the page that shows the three panels with text
// of one size, the vector charts' document title, and a name of no known format refused
// before the input is read.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/pipe_ends.h"
#include "tests/tools/plot_capital/built_tool/plot_capital_fixture.h"
#include "tests/tools/plot_capital/built_tool/tool_run.h"

namespace plot_capital {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct format_marks {
    std::string format;
    std::string start;
    std::string end;  // the last bytes, with the line end the writer puts after them
};

const format_marks formats[] = {
    {"png", "\x89PNG\r\n\x1a\n", "\0\0\0\0IEND\xae\x42\x60\x82"s},
    {"svg", "<?xml ", "</svg>\n\n"},
    {"pdf", "%PDF-", "%%EOF\n"},
};

// A grey image as pdftoppm writes it (PGM, 8 bits): width, height and a byte a pixel.
struct grey_image {
    int width = 0;
    int height = 0;
    std::string pixels;

    // How many pixels of the box from (left, top) to (right, bottom) are not white.
    int marked(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                count += static_cast<unsigned char>(pixels[std::size_t(y * width + x)]) < 0xf0 ? 1 : 0;
            }
        }
        return count;
    }
};

std::optional<grey_image> read_pgm(const fs::path& path) {
    std::ifstream file{path, std::ios::binary};
    std::string magic;
    int max_value = 0;
    grey_image image;
    file >> magic >> image.width >> image.height >> max_value;
    file.get();
    if (magic != "P5" || max_value != 255 || image.width <= 0 || image.height <= 0) {
        return std::nullopt;
    }
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    file.read(image.pixels.data(), std::streamsize(image.pixels.size()));
    return file ? std::optional{image} : std::nullopt;
}

// `program` from /usr/bin, or a skip (a failure where the build requires every tool).
#define REQUIRE_PROGRAM(program, package)                                            \
    do {                                                                             \
        if (!fs::exists("/usr/bin/" program)) {                                      \
            if (MARTINGALE_REQUIRE_TOOLS) {                                          \
                FAIL() << "/usr/bin/" program " is missing (install " package ")";   \
            }                                                                        \
            GTEST_SKIP() << "/usr/bin/" program " is missing (install " package ")"; \
        }                                                                            \
    } while (false)

TEST_F(PlotCapital, TheChartsFormatFollowsItsNameOrFormat) {
    for (const format_marks& f : formats) {
        const fs::path named = directory / ("chart." + f.format);
        const tool_result to_file = run_tool(tool, {"-o", named.string()}, plain_environment, fixture());
        ASSERT_EQ(to_file.exit_code, 0) << f.format << ": " << to_file.err;
        const tool_result to_output = run_tool(tool, {"-o", "-", "--format", f.format}, plain_environment, fixture());
        ASSERT_EQ(to_output.exit_code, 0) << f.format << ": " << to_output.err;
        EXPECT_EQ(to_output.err, to_file.out) << f.format;
        for (const std::string& bytes : {contents_of(named), to_output.out}) {
            EXPECT_TRUE(bytes.starts_with(f.start)) << f.format << ": " << bytes.substr(0, 16);
            EXPECT_TRUE(bytes.ends_with(f.end)) << f.format << ": " << bytes.substr(bytes.size() - 16);
        }
        fs::remove(named);
    }
    EXPECT_TRUE(fs::is_empty(directory));
}

// The vector image and the page, rendered at 96 pixels an inch, are the bitmap's size, with
// something drawn in each panel: the capital above, the loss counts below left and the
// running rate below right.
TEST_F(PlotCapital, TheVectorImageAndThePageShowThePanels) {
    REQUIRE_PROGRAM("rsvg-convert", "librsvg2-bin");
    REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
    for (const std::string format : {"svg", "pdf"}) {
        const fs::path named = directory / ("chart." + format);
        const tool_result result = run_tool(tool, {"-o", named.string()}, plain_environment, fixture());
        ASSERT_EQ(result.exit_code, 0) << format << ": " << result.err;
        fs::path page = named;
        if (format == "svg") {
            page = directory / "svg.pdf";
            const tool_result converted = run_tool(
                "/usr/bin/rsvg-convert", {"-f", "pdf", "-o", page.string(), named.string()}, plain_environment, "");
            ASSERT_EQ(converted.exit_code, 0) << converted.err;
        }
        const tool_result rendered = run_tool(
            "/usr/bin/pdftoppm", {"-r", "96", "-gray", "-singlefile", page.string(), (directory / "render").string()},
            plain_environment, "");
        ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
        const std::optional<grey_image> image = read_pgm(directory / "render.pgm");
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->width, 1200) << format;
        EXPECT_EQ(image->height, 900) << format;
        if (image->width != 1200 || image->height != 900) {
            continue;
        }
        // The panels' boxes, inside their frames and labels: more than a hundredth of their
        // pixels is drawn on in each (1.5 to 20 in these charts; none where a panel's plot
        // is missing).
        const struct {
            const char* name;
            int left, top, right, bottom;
        } panels[] = {
            {"capital", 120, 80, 1150, 420},
            {"loss counts", 110, 560, 460, 830},
            {"running rate", 580, 560, 1150, 830},
        };
        for (const auto& p : panels) {
            const int area = (p.right - p.left) * (p.bottom - p.top);
            EXPECT_GT(image->marked(p.left, p.top, p.right, p.bottom), area / 100) << format << ", " << p.name;
        }
        fs::remove(named);
        fs::remove(directory / "render.pgm");
    }
}

// The vector charts are documents with the chart's title, as a viewer's window and a list of
// files show it: the SVG's <title>, the PDF's information (as pdfinfo reads it, through the
// update appended to cairo's PDF).
TEST_F(PlotCapital, TheVectorChartsCarryTheChartsTitle) {
    REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
    const fs::path svg = directory / "chart.svg";
    const fs::path pdf = directory / "chart.pdf";
    for (const fs::path& named : {svg, pdf}) {
        const tool_result result = run_tool(tool, {"-o", named.string()}, plain_environment, fixture());
        ASSERT_EQ(result.exit_code, 0) << named << ": " << result.err;
    }
    const std::string svg_text = contents_of(svg);
    EXPECT_NE(svg_text.find("<title>Capital of a doubling player</title>"), std::string::npos);
    EXPECT_EQ(svg_text.find("<title>Gnuplot</title>"), std::string::npos);
    const tool_result info = run_tool("/usr/bin/pdfinfo", {pdf.string()}, plain_environment, "");
    ASSERT_EQ(info.exit_code, 0) << info.err;
    EXPECT_NE(info.out.find("Title:           Capital of a doubling player\n"), std::string::npos) << info.out;
    EXPECT_EQ(info.err, "");
    // A sample's title says which one it is: the fixture's odd lines, every 2nd.
    std::string odd_lines;
    std::istringstream lines{fixture()};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (++number % 2 == 1) {
            odd_lines += line + "\n";
        }
    }
    ASSERT_EQ(run_tool(tool, {"--every", "2", "-o", svg.string()}, plain_environment, odd_lines).exit_code, 0);
    EXPECT_NE(contents_of(svg).find("<title>Capital of a doubling player, every 2nd line</title>"), std::string::npos);
}

// The page's text is the size of the image's: the chart's title, rendered from each at 96
// pixels an inch, is as wide within a fifth (the two use different fonts: 162 and 184 pixels
// here, 222 when the page's text was a fifth larger).
TEST_F(PlotCapital, ThePagesTextIsTheSizeOfTheImages) {
    REQUIRE_PROGRAM("rsvg-convert", "librsvg2-bin");
    REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
    int widths[2] = {0, 0};
    int* width = widths;
    for (const std::string format : {"svg", "pdf"}) {
        const fs::path named = directory / ("chart." + format);
        ASSERT_EQ(run_tool(tool, {"-o", named.string()}, plain_environment, fixture()).exit_code, 0) << format;
        fs::path page = named;
        if (format == "svg") {
            page = directory / "svg.pdf";
            ASSERT_EQ(run_tool("/usr/bin/rsvg-convert", {"-f", "pdf", "-o", page.string(), named.string()},
                               plain_environment, "")
                          .exit_code,
                      0);
        }
        ASSERT_EQ(run_tool("/usr/bin/pdftoppm",
                           {"-r", "96", "-gray", "-singlefile", page.string(), (directory / "render").string()},
                           plain_environment, "")
                      .exit_code,
                  0);
        const std::optional<grey_image> image = read_pgm(directory / "render.pgm");
        ASSERT_TRUE(image && image->width == 1200) << format;
        // The title's row, above the upper panel's frame.
        int left = image->width;
        int right = 0;
        for (int x = 0; x < image->width; ++x) {
            if (image->marked(x, 10, x + 1, 35) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        *width++ = right - left;
    }
    EXPECT_GT(widths[0], 100) << "no title in the image";
    EXPECT_NEAR(widths[1], widths[0], widths[0] / 5) << "image " << widths[0] << ", page " << widths[1];
}

// A chart whose format is unknown, or not the one asked, is refused at once, however long the
// input would take: here one that never ends.
TEST_F(PlotCapital, ANameOfNoKnownFormatIsRefusedBeforeTheInputIsRead) {
    const std::string known = ": it must end in .png, .svg or .pdf (or give --format png, svg or pdf)";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"-o", (directory / "chart.jpg").string()},
         "cannot tell the chart's format from the name " + (directory / "chart.jpg").string() + known},
        {{"-o", (directory / "chart").string()},
         "cannot tell the chart's format from the name " + (directory / "chart").string() + known},
        {{"-o", "-", "--format", "gif"}, "--format takes png, svg or pdf, not 'gif'"},
        {{"-o", (directory / "chart.svg").string(), "--format", "pdf"},
         "the name " + (directory / "chart.svg").string() + " says SVG, but --format asks for PDF"},
    };
    for (const auto& c : cases) {
        martingale::pipe_ends input;
        const captured err;
        martingale::child_process running{tool, c.arguments, plain_environment, STDOUT_FILENO, err.fd(), input.read};
        const std::optional<int> status = running.wait_for(martingale::child_process::patience);
        ASSERT_TRUE(status) << c.message << ": still reading";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << martingale::describe_wait_status(*status);
        const std::string said = err.text();
        EXPECT_TRUE(said.starts_with("plot-capital: " + c.message + "\nusage: plot-capital ")) << said;
    }
    EXPECT_TRUE(fs::is_empty(directory));
}

}  // namespace
}  // namespace plot_capital
