"""The capital chart tool, run as a command on small inputs."""

import importlib.machinery
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile
import unittest

TOOL = os.environ.get("PLOT_CAPITAL", os.path.join(os.path.dirname(__file__), "..", "tools", "plot-capital"))
FIXTURE = os.path.join(os.path.dirname(__file__), "fixtures", "progress_lines.txt")


def load_tool():
    loader = importlib.machinery.SourceFileLoader("plot_capital", TOOL)
    module_spec = importlib.util.spec_from_loader("plot_capital", loader)
    module = importlib.util.module_from_spec(module_spec)
    loader.exec_module(module)
    return module


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


class PlotCapital(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.chart = os.path.join(self.directory.name, "chart.png")

    def tearDown(self):
        self.directory.cleanup()

    def run_tool(self, text, env=None):
        return subprocess.run(
            [sys.executable, TOOL, "-o", self.chart],
            input=text.encode(),
            capture_output=True,
            env=env,
        )

    def test_draws_a_png_of_the_chart_size(self):
        with open(FIXTURE) as fixture:
            result = self.run_tool(fixture.read())
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(png_size(self.chart), (1200, 800))
        self.assertEqual(os.listdir(self.directory.name), ["chart.png"])

    def test_bad_input_fails_with_a_message_and_leaves_no_file(self):
        with open(FIXTURE) as fixture:
            lines = fixture.read().splitlines(keepends=True)
        malformed = lines[:2] + ["Serie numero:30000 Vittorie:29970 Sconfitte:31 Capitale=\n"] + lines[3:]
        cases = [
            ("malformed line", "".join(malformed), None, "line 3 is not a progress line: 'Serie numero:30000"),
            ("empty input", "", None, "no progress lines"),
            ("only an unfinished line", "Serie numero:100", None, "no progress lines"),
            ("gnuplot missing", "".join(lines), {"PATH": self.directory.name}, "apt-get install gnuplot-nox"),
        ]
        for name, text, env, message in cases:
            with self.subTest(name):
                result = self.run_tool(text, env)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr.decode())
                self.assertEqual(os.listdir(self.directory.name), [])

    def test_unfinished_last_line_is_left_out(self):
        with open(FIXTURE) as fixture:
            result = self.run_tool(fixture.read() + "Serie numero:410000 Vittorie:4")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("ignoring the unfinished last line", result.stderr.decode())
        self.assertEqual(png_size(self.chart), (1200, 800))


class Unwrap(unittest.TestCase):
    def test_counters_keep_growing_across_the_32_bit_wrap(self):
        tool = load_tool()
        self.assertEqual(
            tool.unwrap([2147480000, -2147477296, -2147467296]), [2147480000, 2147490000, 2147500000]
        )
        self.assertEqual(tool.unwrap([-5, 5]), [2**32 - 5, 2**32 + 5])

    def test_thinning_keeps_the_extremes(self):
        tool = load_tool()
        xs = list(range(10_000))
        ys = [(x * 7919) % 1000 - 500 for x in xs]
        kept = tool.thin(xs, ys, 100)
        self.assertLessEqual(len(kept), 200)
        self.assertEqual(min(y for _, y in kept), min(ys))
        self.assertEqual(max(y for _, y in kept), max(ys))
        self.assertEqual([x for x, _ in kept], sorted(x for x, _ in kept))


if __name__ == "__main__":
    unittest.main()
