"""The manual's four places on DOS, tried in order, and the message when
none opens, read from the screen since DOS cannot redirect standard error.

One DOSBox run: a manual at every place, each telling which it is; each run
of ZELMAN.COM finds the first, and the batch then deletes it. A directory
by the manual's name counts as missing.

Usage: places_test.py ZELMAN.COM SCREEN.COM
"""

import sys

import dosbox

FRAME = b"*" * 40

# In the order they are tried, with the place's own folder.
PLACES = [("WORK\\ZELMAN.TXT", "the current directory"), ("ZELMAN.TXT", "the drive's root"),
          ("ZEL\\ZELMAN.TXT", "\\ZEL"), ("ZELSRC\\ZELMAN.TXT", "\\ZELSRC")]

MESSAGE = [b"Cannot find Lumo manual at any of", b"", b".\\ZELMAN.TXT", b"\\ZELMAN.TXT",
           b"\\ZEL\\ZELMAN.TXT", b"\\ZELSRC\\ZELMAN.TXT"]


def manual(where):
    return b"\r\n".join([FRAME, b"* WHERE * " + where.encode(), FRAME, b""])


def main():
    com, screen = sys.argv[1], sys.argv[2]
    failures = 0
    with dosbox.Drive() as drive:
        drive.copy_in(com, "ZELMAN.COM")
        drive.copy_in(screen, "SCREEN.COM")
        drive.write("NOKEYS", b"")
        for path, where in PLACES:
            drive.write(path, manual(where))
        # A directory in the current directory's place, and files of other
        # names beside it, are passed over.
        drive.write("DIRS\\ZELMAN.TXT\\ZELMAN.TXT", manual("inside a directory"))
        drive.write("WORK\\ZELMAN.BAK", manual("a file of another name"))
        lines = ["CD \\DIRS", "C:\\ZELMAN.COM <C:\\NOKEYS >C:\\DIRS.OUT where", "CD \\WORK"]
        for number, (path, _) in enumerate(PLACES, 1):
            lines += ["C:\\ZELMAN.COM <C:\\NOKEYS >C:\\PLACE%d.OUT where" % number,
                      "DEL C:\\" + path]
        lines += ["CLS", "C:\\ZELMAN.COM <C:\\NOKEYS >C:\\NONE.OUT where"]
        lines += dosbox.keep_status("C:\\NONE.ST")
        lines += ["C:\\SCREEN.COM >C:\\NONE.SCR"]
        drive.run(lines)

        expected = [("DIRS.OUT", manual("the drive's root"))]
        expected += [("PLACE%d.OUT" % n, manual(where)) for n, (_, where) in enumerate(PLACES, 1)]
        expected += [("NONE.OUT", b""), ("NONE.ST", b"1\r\n")]
        for name, want in expected:
            got = drive.read(name)
            if got != want:
                failures += 1
                print("FAIL %s: %r\n  expected %r" % (name, got, want))
        rows = [row.rstrip(b" ") for row in dosbox.screen_rows(drive.read("NONE.SCR") or b"")]
        # The message, then the prompt's row blanked by its eraser.
        want_rows = MESSAGE + [b""] * (25 - len(MESSAGE))
        if rows != want_rows:
            failures += 1
            print("FAIL the screen after no manual:")
            print("\n".join("  %r" % row for row in rows))
    print("%d failed" % failures if failures else "all places as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
