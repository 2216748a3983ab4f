# zelman.exe on wine's console from a pseudo-terminal, its screen read
# through a terminal emulator, as a person at the keyboard would see it.
import os
import shutil
import sys
import tempfile
import time
import unittest

import pexpect
import pyte

ZELMAN = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "zelman.exe")
PUT_KEYS = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "zelman_win32_put_keys.exe")
ZELMAN_CHECK = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "zelman-check.exe")
PROMPT = "<Press a key to continue, or q to quit>"
FRAME = "*" * 40


def section(heading, body):
    return FRAME + "\r\n* " + heading + "\r\n" + FRAME + "\r\n" + "".join(line + "\r\n" for line in body)


class Run:
    """One run of zelman.exe in a directory of its own, on a terminal."""

    def __init__(self, manual, args, columns=80, rows=25, command=None, code_page=None):
        self.dir = tempfile.mkdtemp(prefix="zelman-console-")
        with open(os.path.join(self.dir, "zelman.txt"), "wb") as f:
            f.write(manual.encode("latin-1") if isinstance(manual, str) else manual)
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        env = dict(os.environ, LANG="C.UTF-8")
        if command is not None or code_page is not None:
            # A line for cmd names the programs in the run's directory,
            # where no blank in the build's path can split their names.
            for program in (ZELMAN, PUT_KEYS):
                shutil.copy(program, self.dir)
        if command is None:
            command = [ZELMAN] + args
        if code_page is not None:
            # The console's code page set first, as chcp does on Windows.
            command = ["cmd", "/c", "chcp %d >nul & %s %s"
                       % (code_page, os.path.basename(ZELMAN), " ".join(args))]
        self.child = pexpect.spawn("wine", command, cwd=self.dir, env=env,
                                   dimensions=(rows, columns))

    def pump(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            try:
                self.stream.feed(self.child.read_nonblocking(65536, timeout=0.05))
            except pexpect.TIMEOUT:
                pass
            except pexpect.EOF:
                return False
        return True

    def wait_for(self, text, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            if any(text in row for row in self.screen.display):
                return True
            if not self.pump(0.1):
                return any(text in row for row in self.screen.display)
        return False

    # The keys are written one press at a time: wine reads a sequence that
    # arrives in pieces as several keys.
    def press(self, key):
        self.child.send(key)
        self.pump(0.3)

    def status(self, seconds=10):
        end = time.time() + seconds
        while time.time() < end and self.pump(0.1):
            pass
        self.child.close()
        return self.child.exitstatus

    def rows(self):
        return [row.rstrip() for row in self.screen.display]

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)
        shutil.rmtree(self.dir, ignore_errors=True)


def numbered(count):
    return section("TOPIC * numbered lines", ["line %d" % n for n in range(1, count + 1)])


class console(unittest.TestCase):
    def run_zelman(self, manual, args, **options):
        run = Run(manual, args, **options)
        self.addCleanup(run.close)
        return run

    def test_keys_answer_the_prompts_unseen(self):
        # 3 + 40 lines: one page pause and the last prompt.
        run = self.run_zelman(numbered(40), ["topic"])
        self.assertTrue(run.wait_for(PROMPT), run.rows())
        self.assertEqual(run.rows()[23], "line 21")
        run.press(b"\x1b[A")  # Up: a key of two bytes, one key press
        self.assertTrue(run.wait_for("line 40"), run.rows())
        self.assertTrue(run.wait_for(PROMPT))
        # The prompt was erased and the text went on on its row; nothing
        # of the key showed.
        rows = run.rows()
        self.assertIn("line 22", rows)
        self.assertNotIn("[A", "".join(rows))
        run.press(b"x")
        self.assertEqual(run.status(), 0)

    def test_quit_keys_and_keys_that_go_on(self):
        keys = [
            (b"q", 1), (b"Q", 1),
            (b"\x1b[6~", 1),     # Page Down: 0,51h
            (b"\x1b[21;3~", 1),  # Alt-F10: 0,71h
            (b"x", 0), (b"\r", 0), (b"\x1bOP", 0), (b"\x1b[6;5~", 0),
            (b"\x1bq", 0),       # Alt-Q: 0,10h
            ("é".encode(), 0),
        ]
        for key, status in keys:
            with self.subTest(key=key):
                run = self.run_zelman(numbered(10), ["topic"])
                self.assertTrue(run.wait_for(PROMPT))
                run.press(key)
                self.assertEqual(run.status(), status)

    def test_a_key_held_down_answers_a_prompt_for_each_repeat(self):
        # One event with a repeat count of 3, put into the console's input
        # before zelman runs: three page pauses, then the last prompt.
        run = self.run_zelman(numbered(70), [], command=[
            "cmd", "/c", os.path.basename(PUT_KEYS), "x", "3", "&&", os.path.basename(ZELMAN), "topic"])
        self.assertTrue(run.wait_for("line 70"), run.rows())
        self.assertTrue(run.wait_for(PROMPT))
        self.assertTrue(run.pump(0.5))  # it waits there
        run.press(b"q")
        self.assertEqual(run.status(), 1)
        self.assertNotIn("x", "".join(run.rows()))

    def test_keys_typed_ahead_answer_the_next_prompts(self):
        run = self.run_zelman(numbered(70), ["topic"])  # three pauses, then the last prompt
        self.assertTrue(run.wait_for(PROMPT))
        run.press(b"abc")
        self.assertTrue(run.wait_for("line 70"), run.rows())
        self.assertTrue(run.wait_for(PROMPT))
        run.press(b"d")
        self.assertEqual(run.status(), 0)
        self.assertNotIn("abc", "".join(run.rows()))

    def test_a_prompt_over_two_rows_is_erased(self):
        # One that begins past column 41 wraps; on 30 columns every one does.
        cases = [(80, section("WRAP * prompt", ["text"]) + "z" * 50),
                 (30, numbered(5))]
        for columns, manual in cases:
            with self.subTest(columns=columns):
                run = self.run_zelman(manual, ["wrap" if columns == 80 else "topic"],
                                      columns=columns)
                self.assertTrue(run.wait_for("to quit>"), run.rows())
                run.press(b"x")
                self.assertEqual(run.status(), 0)
                shown = "".join(run.rows())
                self.assertNotIn("<Press", shown, run.rows())
                self.assertNotIn("quit>", shown, run.rows())

    def test_a_prompt_that_scrolls_the_console_is_erased(self):
        # A page, then the last line on the bottom row with the prompt after
        # its 50th column: the prompt's second row scrolls the console up
        # under its first.
        manual = section("WRAP * prompt", ["line %d" % n for n in range(1, 22)]) + "z" * 50
        run = self.run_zelman(manual, ["wrap"])
        self.assertTrue(run.wait_for(PROMPT), run.rows())
        run.press(b"x")
        self.assertTrue(run.wait_for("to quit>"), run.rows())
        rows = run.rows()
        self.assertEqual(rows[-2:], ["z" * 50 + PROMPT[:30], PROMPT[30:]], rows)
        run.press(b"x")
        self.assertEqual(run.status(), 0)
        rows = run.rows()
        self.assertEqual(rows[-2:], ["z" * 50, ""], rows)

    def test_a_key_finds_the_heading_as_the_console_draws_it(self):
        # A manual of code page 437. Under a code page DOS never had, the
        # console draws its bytes as code page 437 does, and a key finds
        # the heading it shows: E4h is ä in code page 1252, but shows as Σ.
        manual = section("\x84PFEL * fruit", ["apple"]) + section("\xe4IGMA * letter", ["sum"])
        sections = {"ä": ("* äPFEL * fruit", "apple"), "Σ": ("* ΣIGMA * letter", "sum")}
        for code_page in (1252, 65001):
            for key, (heading, body) in sections.items():
                with self.subTest(code_page=code_page, key=key):
                    run = self.run_zelman(manual, [key], code_page=code_page)
                    self.assertTrue(run.wait_for(PROMPT), run.rows())
                    rows = run.rows()
                    shown = [row for row in rows if row in ("apple", "sum")]
                    self.assertEqual((rows[1], shown), (heading, [body]), rows)
                    run.press(b"x")
                    self.assertEqual(run.status(), 0)

    def test_a_character_beyond_the_basic_plane_is_one_key(self):
        # Typed as one character, it reaches the program as its two UTF-16
        # halves: one page turns, not two.
        run = self.run_zelman(numbered(70), ["topic"])  # pages up to 21, 45, 69
        self.assertTrue(run.wait_for(PROMPT))
        run.press("\U0001F600".encode())
        self.assertTrue(run.wait_for("line 45"), run.rows())
        self.assertTrue(run.wait_for(PROMPT))
        run.pump(0.5)
        self.assertNotIn("line 46", run.rows())
        run.press(b"x")
        self.assertTrue(run.wait_for("line 69"), run.rows())
        run.press(b"x")
        run.press(b"x")
        self.assertEqual(run.status(), 0)

    def test_a_full_row_moves_to_the_next_row_once(self):
        manual = section("WIDE * rows", ["w" * 90, "next"])  # cut to 80
        for columns in (80, 100, 60):
            with self.subTest(columns=columns):
                run = self.run_zelman(manual, ["wide"], columns=columns)
                self.assertTrue(run.wait_for(PROMPT))
                rows = run.rows()
                first = rows.index("w" * min(80, columns))
                expected = ["w" * 80] if columns >= 80 else ["w" * columns, "w" * (80 - columns)]
                self.assertEqual(rows[first:first + len(expected) + 1], expected + ["next"], rows)
                run.press(b"x")
                self.assertEqual(run.status(), 0)

    def test_colour_codes_colour_the_text(self):
        run = self.run_zelman(section("GREEN * colours", ["a \x1b[1;32mgreen\x1b[0m word"]), ["green"])
        self.assertTrue(run.wait_for(PROMPT))
        row = run.rows().index("a green word")
        cells = run.screen.buffer[row]
        self.assertEqual(cells[2].fg, "green")
        self.assertTrue(cells[2].bold)
        self.assertEqual(cells[0].fg, "default")
        self.assertEqual(cells[8].fg, "default")
        run.press(b"x")
        self.assertEqual(run.status(), 0)

    def test_a_code_page_437_box_shows_as_a_box(self):
        box = b"\xda\xc4\xc4\xbf\r\n\xb3\x82t\xe9\xb3\r\n\xc0\xc4\xc4\xd9\r\n"
        manual = section("BOX * lines", []).encode() + box
        run = self.run_zelman(manual, ["box"])
        self.assertTrue(run.wait_for(PROMPT))
        rows = run.rows()
        self.assertIn("┌──┐", rows)
        self.assertIn("│étΘ│", rows)
        self.assertIn("└──┘", rows)
        run.press(b"x")
        self.assertEqual(run.status(), 0)

    def test_zelman_check_draws_code_page_437_as_zelman_does(self):
        manual = (FRAME + "\r\n* CAF\x82 * t\r\n" + FRAME + "\r\nBody.\r\n").encode("latin-1")
        run = self.run_zelman(manual, [], command=[ZELMAN_CHECK, "--list", "zelman.txt"])
        self.assertEqual(run.status(), 0)
        self.assertTrue(any("* CAFé *" in row for row in run.rows()), run.rows())

    def test_bytes_above_7f_show_in_the_console_code_page(self):
        # CORAÇÃO and a line of glyphs as written in code page 850: a DOS
        # code page draws them; UTF-8 draws code page 437's glyphs, as none
        # would.
        manual = section("CORA\x80\xc7O * title", []).encode("latin-1") + b"A\x80\xc7O \xb3\xc4 \x9b\r\n"
        cases = [
            (850, "AÇÃO", ["* CORAÇÃO * title", "AÇÃO │─ ø"]),
            (65001, "ora", ["* CORAÇ╟O * title", "AÇ╟O │─ ¢"]),
        ]
        for code_page, key, shown in cases:
            with self.subTest(code_page=code_page):
                run = self.run_zelman(manual, [key], code_page=code_page)
                self.assertTrue(run.wait_for(PROMPT))
                rows = run.rows()
                self.assertEqual([rows[1], rows[3]], shown, rows)
                run.press(b"x")
                self.assertEqual(run.status(), 0)

    def test_pages_fit_a_short_window(self):
        run = self.run_zelman(numbered(40), ["topic"], rows=20)
        self.assertTrue(run.wait_for(PROMPT))
        rows = run.rows()
        self.assertEqual(rows[-1], PROMPT)
        self.assertEqual(rows[-2], "line 16")  # 19 lines a page: 3 of the box, 16 of text
        run.press(b"x")
        self.assertTrue(run.wait_for("line 35"))
        run.press(b"x")
        run.press(b"x")
        self.assertEqual(run.status(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
