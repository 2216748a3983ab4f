"""Too little memory: "Not enough memory" on standard error, status 1, the
prompt after it where there is room for it, and nothing written outside the
memory DOS gave.

STACK.COM starts ZELMAN.COM as DOS does in a small block of memory. First
with its stack pointer where the test says, in a block of its own: at the
lowest that a lookup wants (the link map's __stack_floor), just below it,
and at and just below the least that the prompt wants (__prompt_floor).
Then in a block of a given size with a sentinel block of AAh bytes after
it, the stack at the block's top as DOS puts it, at sizes just below and at
each of those limits, below the data's end and at the least DOSBox loads a
.COM in; and with the stack at FFFEh above the block, as DOSBox's own
loader leaves it whatever the block. The sentinel's header and bytes must
be as they were. Standard output goes to a file, which must stay empty but
for a lookup; the screen shows standard error. A key put in the BIOS buffer
first is taken by a prompt, and left there when none shows.

Usage: memory_test.py ZELMAN.COM ZELMAN.MAP STACK.COM KEYS.COM SCREEN.COM
"""

import concurrent.futures
import os
import re
import sys

import dosbox

FRAME = b"*" * 40
MANUAL = b"\r\n".join([FRAME, b"* WHERE * here", FRAME, b""])
MESSAGE = b"Not enough memory"
PARAGRAPH = 16
SEGMENT = 0x1000  # paragraphs


def floor(link_map, name):
    found = re.search(r"0x([0-9a-fA-F]+) +%s = " % name, link_map)
    assert found, "the link map names no " + name
    return int(found.group(1), 16)


def block_reaching(limit):
    """The fewest paragraphs of a block whose top, where DOS puts the stack
    (2 bytes below its end), is at `limit` or above."""
    return (limit + 2 + PARAGRAPH - 1) // PARAGRAPH


def keep_status(name):
    """Batch lines that write the last status to `name`, STACK.COM's own
    among them."""
    return ["SET S=0", "IF ERRORLEVEL 1 SET S=1", "IF ERRORLEVEL 2 SET S=other",
            "IF ERRORLEVEL 253 SET S=sentinel bytes changed",
            "IF ERRORLEVEL 254 SET S=sentinel header changed",
            "IF ERRORLEVEL 255 SET S=not loaded", "ECHO %S%>" + name]


def run_case(case, zelman, stack_com, keys_com, screen_com):
    """Runs one case under DOSBox; what went wrong, or None."""
    what, start, (out, status, waiting, rows) = case
    with dosbox.Drive() as drive:
        for name, path in [("ZELMAN.COM", zelman), ("STACK.COM", stack_com),
                           ("KEYS.COM", keys_com), ("SCREEN.COM", screen_com)]:
            drive.copy_in(path, name)
        drive.write("ZELMAN.TXT", MANUAL)
        drive.run(["CLS", "KEYS 1E61", "STACK %s ZELMAN.COM where >OUT" % start] + keep_status("ST")
                  + ["KEYS"] + dosbox.keep_status("KEY") + ["SCREEN >SCR"])
        got = (drive.read("OUT"), drive.read("ST"), drive.read("KEY"))
        screen = [row.rstrip(b" ") for row in dosbox.screen_rows(drive.read("SCR") or b"")]
    want = (out, status + b"\r\n", waiting + b"\r\n")
    want_screen = rows + [b""] * (25 - len(rows))
    if got == want and screen == want_screen:
        return None
    return ("FAIL %s (STACK %s): output, status, key waiting %r\n  expected %r\n  screen:\n"
            % (what, start, got, want)) + "\n".join("    %r" % row for row in screen if row)


def main():
    zelman, link_map, stack_com, keys_com, screen_com = sys.argv[1:6]
    link_map = open(link_map).read()
    lookup, prompt = floor(link_map, "__stack_floor"), floor(link_map, "__prompt_floor")
    data_end = floor(link_map, "__bss_end")
    # What DOSBox loads a .COM in at the least: the file and 512 bytes
    # more, less the PSP.
    least = (os.path.getsize(zelman) + 0x10) // PARAGRAPH + 0x20
    ran = (MANUAL, b"0", b"0", [])
    with_prompt = (b"", b"1", b"0", [MESSAGE])
    without_prompt = (b"", b"1", b"1", [MESSAGE])
    # (what, STACK.COM's first argument, (standard output, status, key
    # waiting, screen rows))
    cases = [
        ("a stack just large enough", "%X" % lookup, ran),
        ("a stack too small for a lookup", "%X" % (lookup - 2), with_prompt),
        ("a stack just large enough for the prompt", "%X" % prompt, with_prompt),
        ("a stack too small for the prompt", "%X" % (prompt - 2), without_prompt),
        ("the least block DOSBox loads it in", ":%X" % least, without_prompt),
        ("a block ending short of the data", ":%X" % (data_end // PARAGRAPH - 1),
         without_prompt),
        ("a block just too small for the prompt", ":%X" % (block_reaching(prompt) - 1),
         without_prompt),
        ("a block just large enough for the prompt", ":%X" % block_reaching(prompt),
         with_prompt),
        ("a block just too small for a lookup", ":%X" % (block_reaching(lookup) - 1),
         with_prompt),
        ("a block just large enough for a lookup", ":%X" % block_reaching(lookup), ran),
        ("a block of 64 KB", ":%X" % SEGMENT, ran),
        ("a stack above a block too small for the prompt",
         "FFFE:%X" % (block_reaching(prompt) - 1), without_prompt),
        ("a stack above a block too small for a lookup",
         "FFFE:%X" % (block_reaching(lookup) - 1), with_prompt),
        ("a stack above a block just large enough for a lookup",
         "FFFE:%X" % block_reaching(lookup), ran),
    ]
    # A run of its own for each case: one that takes the machine down
    # leaves the others to be seen.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda case: run_case(case, zelman, stack_com, keys_com,
                                                      screen_com), cases))
    failures = [result for result in results if result]
    for failure in failures:
        print(failure)
    print("%d failed" % len(failures) if failures else "all memory cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
