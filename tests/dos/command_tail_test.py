"""The command tail as DOS's own shell gives it, split by the program's
rule: each tail typed in a batch file (its redirection first, since the
shell takes a double quote as opening a stretch for its own parsing too),
and the arguments main receives.

ARGS.COM is built from the start-up and splitting ZELMAN.COM has; one run
of ZELMAN.COM itself shows that a tail of only an empty argument is no key.

Usage: command_tail_test.py ZELMAN.COM ARGS.COM
"""

import sys

import dosbox

# The tail as typed in the batch file (a % written %%), and the arguments.
TABLE = [
    ('""', []),
    ('"" open', ["open"]),
    ('a"b c"d', ["a", "b c", "d"]),
    ('"open"close', ["open", "close"]),
    ('a""b', ["a", "b"]),
    ('\\\\"x', ['\\"x']),
    ('"a\\"b"', ['a"b']),
    ('"open close"', ["open close"]),
    ("*", ["*"]),
    ("open\tclose", ["open", "close"]),
    ('"\topen  close\t"', ["\topen  close\t"]),
    ('"open close', ["open close"]),
    ("a\\b \\", ["a\\b", "\\"]),
    ("   open    close   ", ["open", "close"]),
    ("   ", []),
    ("\t", []),
    ("100%%", ["100%"]),
    ("caf\xe9 \xc4ber", ["caf\xe9", "\xc4ber"]),
]


def main():
    zelman, args_com = sys.argv[1], sys.argv[2]
    failures = 0
    with dosbox.Drive() as drive:
        drive.copy_in(args_com, "ARGS.COM")
        drive.copy_in(zelman, "ZELMAN.COM")
        drive.write("NOKEYS", b"")
        drive.write("ZELMAN.TXT", b"*" * 40 + b"\r\n* OPEN * o\r\n" + b"*" * 40 + b"\r\n")
        lines = []
        for number, (tail, _) in enumerate(TABLE, 1):
            lines.append("ARGS >T%d.OUT %s" % (number, tail))
        lines.append('ZELMAN <NOKEYS >EMPTY.OUT ""')
        lines += dosbox.keep_status("EMPTY.ST")
        drive.run(lines)
        for number, (tail, want) in enumerate(TABLE, 1):
            got = drive.read("T%d.OUT" % number)
            expected = "".join("[%s]\r\n" % a for a in want).encode("latin-1")
            if got != expected:
                failures += 1
                print("FAIL %r: %r, expected %r" % (tail, got, expected))
            else:
                print("ok   %r" % tail)
        if drive.read("EMPTY.OUT") != b"" or drive.read("EMPTY.ST") != b"1\r\n":
            failures += 1
            print("FAIL zelman \"\": %r, status %r" % (drive.read("EMPTY.OUT"),
                                                      drive.read("EMPTY.ST")))
    print("%d failed" % failures if failures else "every tail as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
