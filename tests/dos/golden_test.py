"""Every golden case of tests/cases run by ZELMAN.COM under DOSBox, all in one run.

Each case runs in a directory of its own, C:\\Cnn, with its manual there,
its keys redirected from a file (an empty one where the case has none) and
standard output redirected to a file, and again to the NUL device; the exit
status is read through IF ERRORLEVEL. DOS gives standard error to the screen
alone, so a case's stderr is not compared here.

The expectations are the cases' own in DOS's line ends, CR LF, with one
difference of DOS: its command tail gives no empty argument, so a case
whose keys are all empty expects what the case without a key does.

Usage: golden_test.py ZELMAN.COM CASES_DIR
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
    return b'"' + text + b'"'


def main():
    com, cases_dir = sys.argv[1], sys.argv[2]
    names = sorted(n for n in os.listdir(cases_dir) if not n.startswith("."))
    no_key = os.path.join(cases_dir, "no-key")
    expected = {}
    with dosbox.Drive() as drive:
        drive.copy_in(com, "ZELMAN.COM")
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
            source = case if any(args) or not args else no_key
            expected[name] = (folder, cr_lf(read(os.path.join(source, "stdout"))),
                              read(os.path.join(source, "status")).strip())
            tail = b" ".join(tail_word(a) for a in args).decode("latin-1")
            lines += ["CD \\" + folder, "C:\\ZELMAN.COM <KEYS >OUT " + tail]
            lines += dosbox.keep_status("STATUS")
            lines += ["C:\\ZELMAN.COM <KEYS >NUL " + tail] + dosbox.keep_status("DEVICE.ST")
        drive.run(lines)
        failures = 0
        for name in names:
            folder, out, status = expected[name]
            got_out = drive.read(folder + "\\OUT")
            got_status = (drive.read(folder + "\\STATUS") or b"(none)").strip()
            nul_status = (drive.read(folder + "\\DEVICE.ST") or b"(none)").strip()
            if nul_status != status:
                failures += 1
                print("FAIL %s (%s) to NUL: status %r, expected %r" % (name, folder, nul_status,
                                                                     status))
            if got_out != out or got_status != status:
                failures += 1
                print("FAIL %s (%s): status %r, expected %r" % (name, folder, got_status, status))
                if got_out != out:
                    print("  stdout:   %r\n  expected: %r" % (got_out, out))
            else:
                print("ok   %s" % name)
    print("%d of %d cases differ" % (failures, len(names)) if failures else "all cases match")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
