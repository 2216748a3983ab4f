"""The DOS runtime's string functions, run under DOSBox by RUNTIME.COM,
which is built with them as ZELMAN.COM is.

Usage: runtime_test.py RUNTIME.COM
"""

import sys

import dosbox


def main():
    with dosbox.Drive() as drive:
        drive.copy_in(sys.argv[1], "RUNTIME.COM")
        drive.run(["RUNTIME >OUT.TXT"] + dosbox.keep_status("STATUS"))
        out, status = drive.read("OUT.TXT"), drive.read("STATUS")
    if out != b"all passed\r\n" or status != b"0\r\n":
        print("FAIL: status %r, output:\n%s" % (status, (out or b"").decode("latin-1")))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
