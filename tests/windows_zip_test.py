"""The Windows .zip as a Windows user unpacks it: the programs and their
texts at its top, to be unpacked into C:\\ZEL; the texts in CR LF, the
README in lines of at most 79 columns, the example manual in Windows's
words; and zelman-check, unpacked anywhere, names the example manual beside
it where zelman finds none.

Usage: windows_zip_test.py CPACK BUILD_DIR EMPTY_DIR
EMPTY_DIR is a directory without a manual, on a drive without one under
its root.
"""

import os
import subprocess
import sys
import tempfile
import zipfile

FILES = ["LICENSE.txt", "README.txt", "zelman-check.exe", "zelman.exe", "zelman.txt"]
TEXTS = ["LICENSE.txt", "README.txt", "zelman.txt"]


def main():
    cpack, build, empty = sys.argv[1:4]
    os.makedirs(empty, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="zelman-zip-") as out:
        subprocess.run([cpack, "-G", "ZIP", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", out], check=True, stdout=subprocess.DEVNULL)
        [name] = [f for f in os.listdir(out) if f.endswith(".zip")]
        archive = zipfile.ZipFile(os.path.join(out, name))
        names = sorted(archive.namelist())
        if names != FILES:
            failures.append("the .zip holds %r, not %r at its top" % (names, FILES))
        for text in TEXTS:
            if text not in names:
                continue
            data = archive.read(text)
            if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\n"):
                failures.append(text + " ends some line otherwise than in CR LF")
        if "README.txt" in names:
            long_lines = [line for line in archive.read("README.txt").split(b"\r\n")
                          if len(line.decode("utf-8")) > 79]
            if long_lines:
                failures.append("README.txt has lines over 79 columns: %r" % long_lines)
        if "zelman.txt" in names:
            manual = archive.read("zelman.txt")
            if b"\\ZEL\\ZELMAN.TXT" not in manual or b"/zel" in manual:
                failures.append("zelman.txt speaks of other places than Windows's")

        unpacked = os.path.join(out, "ZEL")
        archive.extractall(unpacked)
        run = subprocess.run(["wine", os.path.join(unpacked, "zelman-check.exe")], cwd=empty,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        said = run.stderr.decode("utf-8", "replace").split("\r\n")
        if any("finds no manual here" in line for line in said):
            told = [line for line in said if "the example manual" in line]
            if len(told) != 1 or not told[0].lower().endswith("\\zel\\zelman.txt"):
                failures.append("zelman-check unpacked from the .zip says %r" % said)
            if any("root" in line for line in said):
                failures.append("zelman-check speaks of root on Windows: %r" % said)

    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("the Windows .zip: as a Windows user unpacks it")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
