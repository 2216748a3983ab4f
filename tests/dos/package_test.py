"""The DOS .zip and the FreeDOS package, installed under DOSBox as their
README.TXT says, and README.TXT held to what zelman does.

The .zip is made by cpack, unpacked into C:\\ZEL and put on the PATH by the
README's own line; zelman then finds its manual from another directory,
and with the manual gone lists the places the README lists. The FreeDOS
package is unpacked into the FreeDOS directory, as its installers do, and
the README's commands for it make zelman find the manual from there.

Usage: package_test.py CPACK BUILD_DIR FREEDOS.ZIP SCREEN.COM
"""

import os
import re
import subprocess
import sys
import tempfile
import zipfile

import dosbox

# What the manual shipped with zelman shows for ZELMAN USAGE begins so.
USAGE = (b"****************************************\r\n"
         b"* USAGE HELP --HELP -H COMMAND INTRO * Using zelman\r\n")
# The fields of an entry of the Linux Software Map, in order.
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Summary", "Keywords", "Author",
              "Maintained-by", "Primary-site", "Alternate-site", "Original-site", "Platforms",
              "Copying-policy"]


class Checks:
    def __init__(self):
        self.failures = 0

    def check(self, ok, what, got=None):
        if not ok:
            self.failures += 1
            print("FAIL " + what + ("" if got is None else ": %r" % (got,)))


def sections(readme):
    """The README's sections by their headings (lines all in capitals),
    each as its lines."""
    found, name = {}, None
    for line in readme.split("\r\n"):
        if line and line == line.upper() and not line.startswith(" ") and re.search("[A-Z]", line):
            name = line
            found[name] = []
        elif name is not None:
            found[name].append(line)
    return found


def commands(lines):
    """The indented lines of a section: what the README has a user type."""
    return [line.strip() for line in lines if line.startswith("    ") and line.strip()]


def check_readme(checks, raw, com):
    checks.check(raw.count(b"\n") == raw.count(b"\r\n") and raw.count(b"\r") == raw.count(b"\n"),
                 "README.TXT ends every line in CR LF, with no other CR or LF")
    lines = raw.split(b"\r\n")
    long_lines = [line for line in lines if len(line) > 79]
    checks.check(not long_lines, "README.TXT has no line over 79 columns", long_lines)
    # Code page 437, a byte a character: the boxes are drawn in its glyphs.
    checks.check(b"\xda\xc4\xbf" in raw and b"\xe2" not in raw,
                 "README.TXT draws boxes in code page 437, with no UTF-8")
    text = raw.decode("cp437")
    # What it quotes of zelman is what zelman says.
    for quoted in ["<Press a key to continue, or q to quit>", "You must enter a search key.",
                   "Cannot find Lumo manual at any of", "Cannot write output:",
                   "Not enough memory"]:
        checks.check(" ".join(quoted.split()) in " ".join(text.split()),
                     "README.TXT quotes " + quoted)
        checks.check(quoted.encode() in com, "ZELMAN.COM says " + quoted)
    return sections(text)


def install_zip(checks, cpack, build, screen):
    with tempfile.TemporaryDirectory(prefix="zelman-zip-") as out:
        subprocess.run([cpack, "-G", "ZIP", "--config", os.path.join(build, "CPackConfig.cmake"),
                        "-B", out], check=True, stdout=subprocess.DEVNULL)
        [name] = [f for f in os.listdir(out) if f.endswith(".zip")]
        archive = zipfile.ZipFile(os.path.join(out, name))
        names = sorted(archive.namelist())
        checks.check(names == ["LICENSE.TXT", "README.TXT", "ZELMAN.COM", "ZELMAN.TXT"],
                     "the .zip holds the program and its texts at its top", names)
        readme_bytes = archive.read("README.TXT")
        com = archive.read("ZELMAN.COM")
        readme = check_readme(checks, readme_bytes, com)
        installing = readme.get("INSTALLING", [])
        path_lines = [c for c in commands(installing) if c.startswith("PATH ")]
        checks.check(len(path_lines) == 1 and readme_bytes.index(b"C:\\ZEL") < 400,
                     "README.TXT says first to unpack into C:\\ZEL and put it on the PATH")
        places = commands(readme.get("WHERE ZELMAN LOOKS FOR ITS MANUAL", []))
        with dosbox.Drive() as drive:
            for member in names:
                drive.write("ZEL\\" + member, archive.read(member))
            drive.copy_in(screen, "SCREEN.COM")
            drive.write("WORK\\KEEP", b"")
            lines = path_lines + ["CD \\WORK", "ZELMAN <NUL USAGE >C:\\USAGE.OUT"]
            lines += dosbox.keep_status("C:\\USAGE.ST")
            lines += ["REN C:\\ZEL\\ZELMAN.TXT ZELMAN.BAK", "CLS", "ZELMAN <NUL USAGE >C:\\NONE.OUT",
                      "C:\\SCREEN >C:\\NONE.SCR"]
            drive.run(lines)
            usage = drive.read("USAGE.OUT") or b""
            checks.check(usage.startswith(USAGE) and drive.read("USAGE.ST") == b"0\r\n",
                         "installed from the .zip, ZELMAN USAGE finds the manual from \\WORK",
                         (usage[:80], drive.read("USAGE.ST")))
            rows = [row.rstrip(b" ").decode("cp437")
                    for row in dosbox.screen_rows(drive.read("NONE.SCR") or b"")]
            listed = [row for row in rows[2:6]]
            checks.check(rows[0] == "Cannot find Lumo manual at any of" and listed == places,
                         "README.TXT lists the places zelman lists", (places, rows[:7]))


def install_freedos(checks, package, readme):
    archive = zipfile.ZipFile(package)
    names = sorted(n for n in archive.namelist() if not n.endswith("/"))
    checks.check(names == ["APPINFO/ZELMAN.LSM", "BIN/ZELMAN.COM", "DOC/ZELMAN/LICENSE.TXT",
                           "DOC/ZELMAN/README.TXT", "DOC/ZELMAN/ZELMAN.TXT"],
                 "the FreeDOS package lays out APPINFO, BIN and DOC\\ZELMAN", names)
    lsm = archive.read("APPINFO/ZELMAN.LSM").decode("ascii").split("\r\n")
    fields = [line.split(":")[0] for line in lsm[1:] if line and not line.startswith(" ")]
    checks.check(lsm[0] == "Begin3" and fields == LSM_FIELDS + ["End"] and lsm[-1] == "",
                 "APPINFO\\ZELMAN.LSM has the fields of an LSM entry in order", lsm)
    checks.check(re.search(r"^Entered-date: +\d{4}-\d\d-\d\d$", "\n".join(lsm), re.M) is not None,
                 "the LSM entry has a date of the form 2026-12-31")
    steps = commands(readme.get("FROM THE FREEDOS PACKAGE", []))
    checks.check(len(steps) == 2, "README.TXT gives the commands that copy the manual", steps)
    with dosbox.Drive() as drive:
        for member in names:
            drive.write("FDOS\\" + member.replace("/", "\\"), archive.read(member))
        drive.write("WORK\\KEEP", b"")
        lines = ["SET DOSDIR=C:\\FDOS", "PATH %PATH%;%DOSDIR%\\BIN"] + steps
        lines += ["CD \\WORK", "ZELMAN <NUL USAGE >C:\\USAGE.OUT"] + dosbox.keep_status("C:\\USAGE.ST")
        drive.run(lines)
        usage = drive.read("USAGE.OUT") or b""
        checks.check(usage.startswith(USAGE) and drive.read("USAGE.ST") == b"0\r\n",
                     "installed from the FreeDOS package, ZELMAN USAGE finds the manual "
                     "the README has copied", (usage[:80], drive.read("USAGE.ST")))


def main():
    cpack, build, package, screen = sys.argv[1:5]
    checks = Checks()
    install_zip(checks, cpack, build, screen)
    readme = sections(zipfile.ZipFile(package).read("DOC/ZELMAN/README.TXT").decode("cp437"))
    install_freedos(checks, package, readme)
    print("%d failed" % checks.failures if checks.failures else "all package checks as expected")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
