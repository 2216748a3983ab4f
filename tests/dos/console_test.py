"""ZELMAN.COM on the DOS console: its keys taken from the BIOS keyboard
buffer (placed there before each run by KEYS.COM) and its screen read from
B800h after the run (by SCREEN.COM). All in one DOSBox run.

Usage: console_test.py ZELMAN.COM KEYS.COM SCREEN.COM
"""

import sys

import dosbox

FRAME = b"*" * 40

# Keys as the BIOS stores them: scan code, then character.
GO_ON = {"x": "2D78", "a": "1E61", "Enter": "1C0D", "Esc": "011B", "Space": "3920",
         "Up": "4800", "Down": "5000", "Left": "4B00", "Home": "4700", "F1": "3B00",
         "F10": "4400", "Shift-F1": "5400", "Ctrl-C": "2E03"}
# The gray Page Down key comes with E0h as its character; DOS gives it as
# 0 and its scan code, as the other extended keys.
QUIT = {"q": "1071", "Q": "1051", "Page Down": "5100", "Shift-Page Down": "51E0",
        "Alt-F10": "7100"}


def section(key, body):
    return [FRAME, b"* " + key + b" * test", FRAME] + body


# One section a page and more for each key that goes on, less the last
# prompt's, which the run's end asks for.
LONG = section(b"LONG", [b"long %d" % n for n in range(4, 24 * (len(GO_ON) - 1) + 2)])
# Two lines more than a page; the first after the page is short, so that
# what is left of the prompt, if anything, would show beside it.
PAGE = section(b"PAGE", [b"page line %d" % n for n in range(4, 25)] + [b"25", b"page line 26"])
WIDE = section(b"WIDE", [b"A" * 80, b"B" * 80 + b"C" * 20, b"after"])
# Every control byte the screen draws as a glyph, and code page 437 above
# 7Fh; a colour code, which the console acts on.
GLYPHS = bytes(b for b in range(1, 32) if b not in (7, 8, 9, 10, 13, 26, 27)) + b"\x7f"
HIGH = bytes(range(0x80, 0x100))
BYTES = section(b"BYTES", [GLYPHS, HIGH[:64], HIGH[64:], b"\x1b[31mred\x1b[0m plain"])
# Escape sequences that are no colour codes, which ANSI.SYS would obey:
# clear the screen, switch fonts, change what a key types. A colour code
# that the cut at 80 breaks off would take the next line's first letter.
CUT = b"x" * 77 + b"\x1b[1;32myy"
ESCAPES = section(b"ESCAPES", [b"a\x1b[2Jb", b"\x1b[11mfont", b"\x1b[0;\"dir\";13p",
                              b"\x1b[1;32mgreen\x1b[0m", CUT, b"next line"])
# A line cut at its zero byte leaves the cursor at column 50, where the
# last prompt begins and wraps to the next row.
WRAP = section(b"WRAP", [b"z" * 50 + b"\x00cut"])


def main():
    zelman, keys, screen = sys.argv[1:4]
    checks = dosbox.Checks()
    check = checks.check
    with dosbox.Drive() as drive:
        for source, name in ((zelman, "ZELMAN.COM"), (keys, "KEYS.COM"), (screen, "SCREEN.COM")):
            drive.copy_in(source, name)
        drive.write("ZELMAN.TXT", dosbox.dos_lines(LONG + PAGE + WIDE + BYTES + ESCAPES + WRAP))
        lines = ["KEYS " + " ".join(GO_ON.values()), "ZELMAN >GOON.OUT long"]
        lines += dosbox.keep_status("GOON.ST") + ["KEYS"] + dosbox.keep_status("GOON.LFT")
        for number, key in enumerate(QUIT.values(), 1):
            lines += ["KEYS " + key, "ZELMAN >QUIT%d.OUT long" % number]
            lines += dosbox.keep_status("QUIT%d.ST" % number)
        for name, key in (("PAGE", "page"), ("WIDE", "wide"), ("BYTES", "bytes"),
                          ("ESCAPES", "escapes"), ("WRAP", "wrap")):
            lines += ["CLS", "KEYS 2D78 2D78", "ZELMAN " + key, "SCREEN >%s.SCR" % name]
        lines += ["ZELMAN >ESCAPES.OUT escapes"]
        drive.run(lines)

        check("keys that go on: output", drive.read("GOON.OUT"), dosbox.dos_lines(LONG))
        check("keys that go on: status", drive.read("GOON.ST"), b"0\r\n")
        check("keys that go on: every key taken", drive.read("GOON.LFT"), b"0\r\n")
        for number, name in enumerate(QUIT, 1):
            check(name + ": output", drive.read("QUIT%d.OUT" % number), dosbox.dos_lines(LONG[:24]))
            check(name + ": status", drive.read("QUIT%d.ST" % number), b"1\r\n")

        def screen(name):
            dump = drive.read(name + ".SCR") or b""
            return [row.rstrip(b" ") for row in dosbox.screen_rows(dump)], dump

        blank = [b""] * 25
        # The prompt stood on row 25 below a page of 24 and was erased; the
        # text went on from its row, and the last prompt's row is blank.
        rows, _ = screen("PAGE")
        check("a page and the prompt", rows, PAGE[2:] + [b""])
        # A full row moves the screen on by itself: no blank row after it.
        rows, _ = screen("WIDE")
        check("full rows", rows, (WIDE[:4] + [b"B" * 80, b"C", b"after"] + blank)[:25])
        rows, dump = screen("BYTES")
        check("bytes in their cells", rows,
              (BYTES[:3] + [GLYPHS, HIGH[:64], HIGH[64:], b"red plain"] + blank)[:25])
        # The prompt that wrapped is gone from both its rows.
        rows, _ = screen("WRAP")
        check("a prompt over two rows", rows, (WRAP[:3] + [b"z" * 50] + blank)[:25])
        attributes = dump[6 * 160 + 1:6 * 160 + 20:2]
        check("colour code", attributes, b"\x04" * 3 + b"\x07" * 7)
        # Each Esc that begins no colour code shows as the PC's glyph for
        # it, in its own cell; the cut colour code is left out.
        rows, dump = screen("ESCAPES")
        check("escape sequences drawn", rows[:7], ESCAPES[:3] + ESCAPES[3:6] + [b"green"])
        check("colour code among them", dump[6 * 160 + 1:6 * 160 + 12:2], b"\x0a" * 5 + b"\x07")
        check("colour code cut at 80", b"".join(dosbox.screen_rows(dump)[7:9]),
              b"x" * 77 + b"next line" + b" " * 74)
        # A file gets the bytes as they are, cut to 80, and a line end where
        # the screen wrapped: the cut colour code took no column there.
        check("escape sequences in a file", drive.read("ESCAPES.OUT"),
              dosbox.dos_lines(ESCAPES[:7] + [CUT[:80] + b"nex", b"t line"]))
    return checks.report("the console as expected")


if __name__ == "__main__":
    sys.exit(main())
