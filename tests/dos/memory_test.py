"""Too little memory for the stack: "Not enough memory" on standard error,
status 1, and the prompt after it where there is room for it.

STACK.COM starts ZELMAN.COM with its stack pointer where the test says, as
DOS does in a small block of memory: at the lowest that a lookup wants
(the link map's __stack_floor), just below it, and at and just below the
least that the prompt wants (__prompt_floor). Standard output goes to a file,
which must stay empty; the screen shows standard error. A key put in the
BIOS buffer first is taken by a prompt, and left there when none shows.

Usage: memory_test.py ZELMAN.COM ZELMAN.MAP STACK.COM KEYS.COM SCREEN.COM
"""

import re
import sys

import dosbox

FRAME = b"*" * 40
MANUAL = b"\r\n".join([FRAME, b"* WHERE * here", FRAME, b""])
MESSAGE = b"Not enough memory"


def floor(link_map, name):
    found = re.search(r"0x([0-9a-fA-F]+) +%s = " % name, link_map)
    assert found, "the link map names no " + name
    return int(found.group(1), 16)


def main():
    zelman, link_map, stack_com, keys_com, screen_com = sys.argv[1:6]
    link_map = open(link_map).read()
    lookup, prompt = floor(link_map, "__stack_floor"), floor(link_map, "__prompt_floor")
    # (what, stack pointer, standard output, status, key taken, screen rows)
    cases = [
        ("a stack just large enough", lookup, MANUAL, b"0", b"0", []),
        ("a stack too small for a lookup", lookup - 2, b"", b"1", b"0", [MESSAGE]),
        ("a stack just large enough for the prompt", prompt, b"", b"1", b"0", [MESSAGE]),
        ("a stack too small for the prompt", prompt - 2, b"", b"1", b"1", [MESSAGE]),
    ]
    failures = 0
    with dosbox.Drive() as drive:
        for name, path in [("ZELMAN.COM", zelman), ("STACK.COM", stack_com),
                           ("KEYS.COM", keys_com), ("SCREEN.COM", screen_com)]:
            drive.copy_in(path, name)
        drive.write("ZELMAN.TXT", MANUAL)
        lines = []
        for n, (_, sp, _, _, _, _) in enumerate(cases):
            lines += ["CLS", "KEYS 1E61", "STACK %X ZELMAN.COM where >C%d.OUT" % (sp, n)]
            lines += dosbox.keep_status("C%d.ST" % n)
            lines += ["KEYS"] + dosbox.keep_status("C%d.KEY" % n)
            lines += ["SCREEN >C%d.SCR" % n]
        drive.run(lines)
        for n, (what, sp, out, status, waiting, rows) in enumerate(cases):
            got = (drive.read("C%d.OUT" % n), drive.read("C%d.ST" % n), drive.read("C%d.KEY" % n))
            want = (out, status + b"\r\n", waiting + b"\r\n")
            screen = [row.rstrip(b" ") for row in dosbox.screen_rows(drive.read("C%d.SCR" % n)
                                                                     or b"")]
            want_screen = rows + [b""] * (25 - len(rows))
            if got != want or screen != want_screen:
                failures += 1
                print("FAIL %s (SP %04Xh): output, status, key waiting %r\n  expected %r"
                      % (what, sp, got, want))
                print("  screen:\n" + "\n".join("    %r" % row for row in screen if row))
    print("%d failed" % failures if failures else "all memory cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
