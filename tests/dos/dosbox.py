"""Runs a batch file under DOSBox without a display, for the DOS tests.

The batch runs on drive C:, a directory of the test's own; every run has a
time limit, so that a program that waits for a key it will never get fails
the test rather than hanging it. DOSBox's own chatter is ignored.
"""

import os
import shutil
import subprocess
import tempfile

TIME_LIMIT = 30  # seconds for one run, however many cases it holds

CONFIG = """\
[sdl]
output=surface
[dosbox]
machine=svga_s3
[cpu]
core=normal
cycles={cycles}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[midi]
mpu401=none
[serial]
serial1=disabled
serial2=disabled
[ipx]
ipx=false
"""


def dos_text(lines):
    """Lines as a DOS text file: CR LF after each."""
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def dos_lines(lines):
    """Lines of bytes as DOS text: CR LF after each."""
    return b"".join(line + b"\r\n" for line in lines)


class Checks:
    """The expectations of one test, each failure kept for the report."""

    def __init__(self):
        self.failures = []

    def check(self, what, got, want):
        if got != want:
            self.failures.append("%s: %r\n  expected %r" % (what, got, want))

    def report(self, success):
        """Prints every failure, or `success`; the test's exit status."""
        for failure in self.failures:
            print("FAIL " + failure)
        print("%d failed" % len(self.failures) if self.failures else success)
        return 1 if self.failures else 0


def keep_status(name):
    """Batch lines that write the last program's exit status to the file `name`."""
    return ["SET S=0", "IF ERRORLEVEL 1 SET S=1", "IF ERRORLEVEL 2 SET S=more",
            "ECHO %S%>" + name]


def screen_rows(dump):
    """The characters of the 25 rows of a dump of the text screen (B800h)."""
    return [dump[row * 160:(row + 1) * 160:2] for row in range(25)]


class Drive:
    """A directory that DOSBox mounts as C:, removed afterwards."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="zelman-dos-")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.path, *name.split("\\"))

    def write(self, name, data):
        path = self.file(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def read(self, name):
        try:
            with open(self.file(name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def copy_in(self, source, name):
        self.write(name, open(source, "rb").read())

    def run(self, lines, cycles="max", time_limit=TIME_LIMIT):
        """Runs the batch `lines` (text, in latin-1 bytes) on C:, the
        emulated processor as fast as it goes or at a fixed number of
        `cycles` a millisecond. A run that outlives its time limit is
        stopped and said so."""
        self.write("RUN.BAT", dos_text(["@ECHO OFF"] + lines))
        with tempfile.TemporaryDirectory(prefix="zelman-dosbox-") as home:
            config = os.path.join(home, "dosbox.conf")
            with open(config, "w") as f:
                f.write(CONFIG.format(cycles=cycles))
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=home)
            command = [os.environ.get("ZELMAN_DOSBOX", "dosbox"), "-conf", config, "-c", "mount c " + self.path, "-c", "c:",
                       "-c", "call RUN.BAT", "-c", "exit"]
            try:
                subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=time_limit, check=False)
            except subprocess.TimeoutExpired:
                # What the batch wrote before it stopped is still checked.
                print("DOSBox did not finish the batch in %d seconds" % time_limit)
