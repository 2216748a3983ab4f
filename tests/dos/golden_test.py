"""Every golden case of tests/cases run by ZELMAN.COM under DOSBox, all in one run.

Each case runs in a directory of its own, C:\\Cnn, with its manual there,
its keys redirected from a file (an empty one where the case has none) and
standard output redirected to a file, and again to the NUL device; the exit
status is read through IF ERRORLEVEL. DOS gives standard error to the screen
alone: it is read from the screen (by SCREEN.COM) after the run to a file,
where each prompt has been erased in place and the messages remain.

The expectations are the cases' own in DOS's line ends, CR LF, with one
difference of DOS: its command tail gives no empty argument, so a case
whose keys are all empty expects what the case without a key does. The
places in a message are written with '\\' where the cases have '/'.

Usage: golden_test.py ZELMAN.COM SCREEN.COM CASES_DIR
"""

import os
import sys

import dosbox


def read(path, default=None):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default


def cr_lf(data):
    return data.replace(b"\n", b"\r\n")


def tail_word(arg):
    """One argument as typed in a batch file, for the program's own splitting."""
    text = arg.replace(b'"', b'\\"').replace(b"%", b"%%")
    if text and not any(c in text for c in b' \t"'):
        return text
    # Quoted, a backslash before a double quote, or at the end before the
    # closing one, would stand for a double quote instead.
    if b'\\"' in arg or arg.endswith(b"\\"):
        sys.exit("no form on a command line for %r" % arg)
    return b'"' + text + b'"'


def main():
    com, screen, cases_dir = sys.argv[1:4]
    names = sorted(n for n in os.listdir(cases_dir) if not n.startswith("."))
    no_key = os.path.join(cases_dir, "no-key")
    expected = {}
    with dosbox.Drive() as drive:
        drive.copy_in(com, "ZELMAN.COM")
        drive.copy_in(screen, "SCREEN.COM")
        lines = []
        for number, name in enumerate(names, 1):
            case = os.path.join(cases_dir, name)
            folder = "C%02d" % number
            args = read(os.path.join(case, "args"), b"").split(b"\n")[:-1]
            manual = read(os.path.join(case, "manual"))
            if manual is not None:
                manual_name = read(os.path.join(case, "manual_name"), b"zelman.txt")
                drive.write(folder + "\\" + manual_name.split(b"\n")[0].decode(), manual)
            drive.write(folder + "\\KEYS", read(os.path.join(case, "keys"), b""))
            if b"" in args and any(args):
                # Its expectation on DOS is that of the case without its
                # empty keys, which no case's files hold.
                sys.exit("%s: an empty key beside others has no DOS expectation" % name)
            source = case if any(args) or not args else no_key
            messages = read(os.path.join(source, "stderr")).replace(b"[prompt]\n", b"")
            rows = messages.replace(b"/", b"\\").split(b"\n")[:-1]
            expected[name] = (folder, cr_lf(read(os.path.join(source, "stdout"))),
                              read(os.path.join(source, "status")).strip(),
                              (rows + [b""] * 25)[:25])
            tail = b" ".join(tail_word(a) for a in args).decode("latin-1")
            lines += ["CD \\" + folder, "CLS", "C:\\ZELMAN.COM <KEYS >OUT " + tail]
            lines += dosbox.keep_status("STATUS") + ["C:\\SCREEN.COM >SCREEN"]
            lines += ["C:\\ZELMAN.COM <KEYS >NUL " + tail] + dosbox.keep_status("DEVICE.ST")
        drive.run(lines)
        failures = 0
        for name in names:
            folder, out, status, rows = expected[name]
            got_rows = [row.rstrip(b" ")
                        for row in dosbox.screen_rows(drive.read(folder + "\\SCREEN") or b"")]
            got = {
                "stdout": drive.read(folder + "\\OUT"),
                "status": (drive.read(folder + "\\STATUS") or b"(none)").strip(),
                "status to NUL": (drive.read(folder + "\\DEVICE.ST") or b"(none)").strip(),
                "screen": got_rows,
            }
            want = {"stdout": out, "status": status, "status to NUL": status, "screen": rows}
            wrong = [what for what in got if got[what] != want[what]]
            if wrong:
                failures += 1
                print("FAIL %s (%s)" % (name, folder))
                for what in wrong:
                    print("  %s: %r\n  expected: %r" % (what, got[what], want[what]))
            else:
                print("ok   %s" % name)
    print("%d of %d cases differ" % (failures, len(names)) if failures else "all cases match")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
