"""The DOS screen and the terminal's, cell by cell.

The same generated manuals and keys go through ZELMAN.COM under DOSBox and
through zelman on an 80x25 pseudo-terminal read by libvterm. For each
prompt of a run, the run is made again with q at that prompt, and the
screens after it are compared, DOS's read from B800h, the terminal's cells
taken back to code page 437. Each screen starts blank, the cursor at its
top left.

The manuals hold what once made the screens differ: lines that a zero byte
cuts, so that the next text begins where the cut left the cursor; lines of
80 bytes or more, cut at 80; TABs near the row's end; BEL and BS; control
bytes the PC draws as glyphs; code page 437 above 7Fh; lines that reach
the 80th column before their line end, which then leaves a blank row, so
that a page holds fewer lines than 24; a last line without a line end,
after which the last prompt may wrap; and escape sequences of
every kind: colour codes, SGR that sets no colour, other CSI, OSC, a lone
Esc, Esc in the last column, and colour codes that the cut at 80, a zero
byte or the manual's end breaks. Both screens show an Esc that begins no
colour code as its glyph and what follows as text, and leave out a colour
code that a cut broke off (the PC's screen would take the next text as its
rest), a lone Esc at the manual's end with it, since that could be one.

What may differ, and is left out of the comparison or of the manuals:
colours (the terminal puts its colours back before each prompt, DOS keeps
them; only the characters are compared), CR and Ctrl-Z (the DOS console
acts on them; the terminal shows a CR as its glyph), and a UTF-8 character
that crosses DOS's row end (the terminal keeps it whole on its row). A
manual of UTF-8 is compared byte for byte: the terminal's characters taken
back to their UTF-8 bytes against the bytes DOS shows as glyphs, so that
both screens end each row at the same byte.

Usage: screen_compare_test.py ZELMAN ZELMAN.COM KEYS.COM SCREEN.COM
Exits with 77, skipped, when the DOS programs are not built.
"""

import ctypes
import ctypes.util
import fcntl
import os
import pty
import random
import select
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "dos"))
import dosbox  # noqa: E402

ROWS, COLUMNS = 25, 80
FRAME = b"*" * 40
PROMPT_START = b"<Press"
KEY_X = "2D78"
KEY_Q = "1071"
MANUALS = 24
TIME_LIMIT = 5  # seconds for one terminal run


# The PC's glyphs for the control bytes and 7Fh, and code page 437 above it.
CONTROL_GLYPHS = ("\u0000\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642"
                  "\u2640\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8"
                  "\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")
TO_CP437 = {ch: i for i, ch in enumerate(CONTROL_GLYPHS) if i}
TO_CP437["\u2302"] = 0x7F
TO_CP437.update({bytes([b]).decode("cp437"): b for b in range(0x80, 0x100)})
TO_CP437.update({chr(b): b for b in range(0x20, 0x7F)})


# Escape sequences of every kind: colour codes, SGR that sets no colour,
# other CSI (clearing, moving the cursor, ANSI.SYS's key reassignment), OSC,
# a lone Esc, and the starts of sequences.
ESCAPES = [
    b"\x1b[1;32m", b"\x1b[0m", b"\x1b[m", b"\x1b[7m", b"\x1b[38;5;196m", b"\x1b[48;2;10;200;30m",
    b"\x1b[1;38;2;255;0;0;48;5;17m", b"\x1b[10m", b"\x1b[12m", b"\x1b[20m", b"\x1b[26m",
    b"\x1b[50m", b"\x1b[1;51m", b"\x1b[38;5m", b"\x1b[38;5;256m", b"\x1b[2J", b"\x1b[J",
    b"\x1b[H", b"\x1b[5;5H", b"\x1b[A", b"\x1b[0;59;\"dir\";13p", b"\x1b]0;title\x07",
    b"\x1bc", b"\x1b", b"\x1b[", b"\x1b\x1b[31m",
]


def escape_line(rng, letters):
    """A line holding escape sequences, some where the cut at 80 falls."""
    kind = rng.randrange(5)
    if kind == 4:  # a zero byte cuts a sequence: the next text begins beside it
        code = rng.choice(ESCAPES[:7] + [b"\x1b[2J", b"\x1b]0;t\x07"])
        return letters[:rng.randrange(0, 70)] + code[:rng.randrange(1, len(code))] + b"\x00" \
            + code + b"tail\n"
    if kind == 0:  # the cut at 80 falls in a colour code, or on an Esc
        width = rng.randrange(72, 81)
        return letters[:width] + rng.choice(ESCAPES[:7] + [b"\x1b"]) + b"yy\n"
    if kind == 1:  # an Esc in the last column
        return letters[:79] + rng.choice([b"\x1b", b"\x1b[2J", b"\x1b]0;t\x07"]) + b"\n"
    pieces = [letters[:rng.randrange(0, 20)]]
    for _ in range(rng.randrange(1, 5)):
        pieces += [rng.choice(ESCAPES), letters[:rng.randrange(0, 12)]]
    return b"".join(pieces) + b"\n"


def well_formed_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def body_line(rng):
    """One line of a section's body, its line end included where it has one."""
    kind = rng.randrange(12)
    letters = bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(100))
    if kind == 0:  # cut at a zero byte: the next text begins beside it
        return letters[:rng.randrange(1, 60)] + b"\x00tail\n"
    if kind == 1:  # 80 bytes or more: cut at 80
        return letters[:rng.randrange(78, 100)] + b"\n"
    if kind == 2:  # TABs, some near the edge
        width = rng.randrange(60, 79)
        return letters[:width] + b"\t" + letters[:rng.randrange(0, 4)] + b"\n"
    if kind == 3:
        return b"\t" * rng.randrange(1, 11) + letters[:rng.randrange(0, 12)] + b"\n"
    if kind == 4:  # BEL and BS
        width = rng.randrange(70, 80)
        return letters[:width] + rng.choice([b"\x07", b"\x08\x08", b"\x08"]) + b"yz\n"
    if kind in (9, 10):
        return escape_line(rng, letters)
    if kind == 11:  # the 80th column reached before the line end: a blank row after it
        return rng.choice([letters[:rng.randrange(72, 80)] + b"\t\n",
                           letters[:3] + b"\t" * 9 + letters[:8] + b"\n"])
    if kind == 5:  # glyphs, and code page 437
        glyphs = bytes(rng.choice([1, 2, 3, 4, 5, 6, 11, 12, 14, 15, 16, 20, 21, 24, 30, 127])
                       for _ in range(rng.randrange(1, 12)))
        high = bytes(rng.randrange(0x80, 0x100) for _ in range(rng.randrange(0, 20)))
        if high and well_formed_utf8(high):  # or the manual would be read as UTF-8
            high += b"\xff"
        return glyphs + high + letters[:rng.randrange(0, 70)] + b"\n"
    return letters[:rng.randrange(0, 79)] + b"\n"


def manual(rng):
    """A manual of one section, shown whole, with a last line that has no line end."""
    lines = [FRAME + b"\n", b"* K * section\n", FRAME + b"\n"]
    lines += [body_line(rng) for _ in range(rng.randrange(10, 60))]
    last = rng.choice([b"z" * rng.randrange(30, 79), b"end", b"end\x1b", b"end\x1b[1;3"])
    return b"".join(lines) + last


# Escapes where the generator might not put them: at the cut, and alone.
ESCAPE_EDGES = (FRAME + b"\n* K * section\n" + FRAME + b"\n" + b"x" * 77 + b"\x1b[1;32myy\n"
                + b"x" * 79 + b"\x1b[2J\n" + b"x" * 80 + b"\x1b[2J\n" + b"x" * 78 + b"\x1b[2J\n"
                + b"a\x1b[0;59;\"dir\";13pb\n\x1b]0;title\x07c\n\x1b\n\x1b[5;5Hd\x1b[H\x1b[J\n"
                + b"\x1b[38;5;9mred\x1b[38;2;1;2;3mrgb\x1b[13m\x1b[26m\x1b[55m\x1b[m\nend\x1b")


# Pages of lines that take two rows each, a line of one row among them: no
# row may scroll away on either screen.
ROWS_EDGES = (FRAME + b"\n* K * section\n" + FRAME + b"\n"
              + b"".join(b"L%02d" % n + b"\t" * 9 + b"abcdefgh\n" + (b"one row\n" if n % 5 == 0
                                                                     else b"")
                         for n in range(1, 40))
              + b"z" * 60)


def utf8_manual(rng):
    """A manual of two-byte characters and ASCII in pairs, so that no
    character crosses DOS's row end: lines cut at 80 bytes, lines that end
    at the 80th column, short ones; more than a page of rows."""
    letters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
    lines = [FRAME + b"\n", b"* K * section\n", FRAME + b"\n"]
    for _ in range(rng.randrange(30, 50)):
        # At most 49 pairs: a chunk of 99 bytes, its line feed included.
        width = rng.choice([rng.randrange(1, 40), 40, 41, rng.randrange(42, 50)])
        text = "".join(rng.choice(letters) if rng.randrange(4) else "ab" for _ in range(width))
        lines.append(text.encode() + b"\n")
    return b"".join(lines) + b"end"


class Terminal:
    """libvterm's screen of 80x25, UTF-8."""

    def __init__(self, library):
        self.vt = library.vterm_new(ROWS, COLUMNS)
        library.vterm_set_utf8(self.vt, 1)
        self.screen = library.vterm_obtain_screen(self.vt)
        library.vterm_screen_reset(self.screen, 1)
        self.library = library

    def feed(self, data):
        self.library.vterm_input_write(self.vt, data, len(data))

    def rows(self, utf8=False):
        """Each row in code page 437, or with its characters as UTF-8 bytes."""
        cell = (ctypes.c_uint32 * 32)()  # a VTermScreenCell, its characters first
        rows = []
        for row in range(ROWS):
            text = bytearray()
            for col in range(COLUMNS):
                self.library.vterm_screen_get_cell(self.screen, Position(row, col), cell)
                # A wide character's second cell holds no character.
                ch = " " if not cell[0] else chr(cell[0]) if cell[0] <= 0x10FFFF else "?"
                if utf8:
                    text += ch.encode()
                else:
                    text.append(TO_CP437.get(ch, ord("?")))
            rows.append(bytes(text))
        return rows

    def close(self):
        self.library.vterm_free(self.vt)


class Position(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


def load_vterm():
    library = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    library.vterm_new.restype = ctypes.c_void_p
    library.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
    library.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.vterm_obtain_screen.restype = ctypes.c_void_p
    library.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
    library.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    library.vterm_input_write.restype = ctypes.c_size_t
    library.vterm_screen_get_cell.argtypes = [ctypes.c_void_p, Position, ctypes.c_void_p]
    library.vterm_free.argtypes = [ctypes.c_void_p]
    return library


def at_prompt(fd):
    """Whether the program waits at a prompt: no line editing, no echo, no signal keys."""
    lflag = termios.tcgetattr(fd)[3]
    return lflag & (termios.ICANON | termios.ECHO | termios.ISIG) == 0


def terminal_run(library, zelman, directory, quit_at, utf8=False):
    """The terminal's rows after a run with q at prompt `quit_at` (0: never),
    and how many prompts it showed."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    env = dict(os.environ, LC_ALL="C.UTF-8", TERM="xterm")
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in range(3):
                os.dup2(slave, fd)
            os.close(master)
            os.chdir(directory)
            os.execve(zelman, [zelman, "k"], env)
        finally:
            os._exit(127)
    terminal = Terminal(library)
    written = b""
    answered = 0
    status = None
    limit = time.monotonic() + TIME_LIMIT
    while status is None and time.monotonic() < limit:
        ready, _, _ = select.select([master], [], [], 0.01)
        if ready:
            try:
                data = os.read(master, 4096)
            except OSError:
                data = b""
            terminal.feed(data)
            written += data
            continue
        if written.count(PROMPT_START) > answered and at_prompt(slave):
            answered += 1
            os.write(master, b"q" if answered == quit_at else b"x")
            continue
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
    if status is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    # What is still on its way.
    while select.select([master], [], [], 0.05)[0]:
        try:
            data = os.read(master, 4096)
        except OSError:
            break
        if not data:
            break
        terminal.feed(data)
    rows = terminal.rows(utf8)
    terminal.close()
    os.close(master)
    os.close(slave)
    return rows, answered


def main():
    zelman, zelman_com, keys_com, screen_com = (os.path.abspath(a) for a in sys.argv[1:5])
    for program in (zelman_com, keys_com, screen_com):
        if not os.path.exists(program):
            print("not built: " + program)
            return 77
    library = load_vterm()
    rng = random.Random(22)
    manuals = [manual(rng) for _ in range(MANUALS)] + [ESCAPE_EDGES, ROWS_EDGES]
    utf8 = {len(manuals) + 1 + n for n in range(3)}
    manuals += [utf8_manual(rng) for _ in utf8]
    terminal_screens = {}
    with tempfile.TemporaryDirectory(prefix="zelman-compare-") as work:
        for number, text in enumerate(manuals, 1):
            directory = os.path.join(work, "d%02d" % number)
            os.mkdir(directory)
            with open(os.path.join(directory, "zelman.txt"), "wb") as f:
                f.write(text)
            _, prompts = terminal_run(library, zelman, directory, 0)
            for quit_at in range(1, prompts + 1):
                terminal_screens[number, quit_at], _ = terminal_run(library, zelman, directory,
                                                                     quit_at, number in utf8)
    failures = []
    with dosbox.Drive() as drive:
        for source, name in ((zelman_com, "ZELMAN.COM"), (keys_com, "KEYS.COM"),
                             (screen_com, "SCREEN.COM")):
            drive.copy_in(source, name)
        lines = []
        for number, text in enumerate(manuals, 1):
            drive.write("D%02d\\ZELMAN.TXT" % number, text)
            lines.append("CD \\D%02d" % number)
            for (shown, quit_at) in sorted(terminal_screens):
                if shown != number:
                    continue
                keys = [KEY_X] * (quit_at - 1) + [KEY_Q]
                lines += ["CLS", "\\KEYS " + " ".join(keys), "\\ZELMAN k",
                          "\\SCREEN >\\S%02d_%d.SCR" % (number, quit_at)]
        drive.run(lines)
        for (number, quit_at), rows in sorted(terminal_screens.items()):
            dump = drive.read("S%02d_%d.SCR" % (number, quit_at)) or b""
            if len(dump) != 4000:
                failures.append("manual %d, prompt %d: no DOS screen" % (number, quit_at))
                continue
            dos_rows = [row.replace(b"\x00", b" ") for row in dosbox.screen_rows(dump)]
            for row, (dos_row, terminal_row) in enumerate(zip(dos_rows, rows)):
                if dos_row.rstrip() != terminal_row.rstrip():
                    failures.append("manual %d, prompt %d, row %d:\n  DOS      %r\n  terminal %r"
                                    % (number, quit_at, row, dos_row.rstrip(),
                                       terminal_row.rstrip()))
    for failure in failures[:20]:
        print("FAIL " + failure)
    screens = len(terminal_screens)
    print("%d of %d screens differ" % (len({f.split(",")[0] + f.split(",")[1] for f in failures}),
                                      screens) if failures else "%d screens agree" % screens)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
