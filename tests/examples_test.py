"""Every example the documents give of a lookup, run against the example
manual of its system: it must show a section, and where the text says what
it finds (a keyword, or how many sections), that. Each manual checks clean
with zelman-check; an install under a prefix of its own names its example
manual; the version is the same everywhere.

The examples are read from the documents themselves: README.md's command
lines and code spans in the sections about looking up, zelman(1)'s, and the
commands of the DOS and Windows README.TXT (ZELMAN and its keys in capitals).

Usage: examples_test.py ZELMAN ZELMAN_CHECK SOURCE_DIR MANUALS_DIR BUILD_DIR CMAKE VERSION
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

FRAME = "*" * 40
NUMBERS = {"one": 1, "two": 2, "three": 3, "four": 4}
# README.md's sections whose examples run zelman on the example manual; the
# others show the command line's rules and the systems' ways.
README_SECTIONS = {"", "Try it", "Search keys", "The manual", "Output and exit status"}


class Example:
    def __init__(self, where, command, claim):
        self.where = where
        self.command = command
        # What the text after the example says it finds: a keyword in
        # capitals, a number of sections, or None.
        self.claim = claim


def claim_after(text):
    """What the words right after an example say it finds."""
    m = re.match(r"`? finds (?:the heading )?`?([A-Z][A-Z0-9-]+)\b", text)
    if m:
        return m.group(1)
    m = re.match(r"`? finds (one|two|three|four)\b", text)
    if m:
        return NUMBERS[m.group(1)]
    return None


def readme_examples(path):
    found = []
    section = ""
    in_block = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if line.startswith("## "):
            section = line[3:]
            continue
        if section not in README_SECTIONS:
            continue
        where = "%s:%d" % (os.path.basename(path), number)
        block = re.match(r"    (?:\$ )?(zelman .*)", line)
        if block and not line.strip().startswith("zelman-check"):
            found.append(Example(where, block.group(1), None))
            continue
        for m in re.finditer(r"`(zelman [^`]*)`", line):
            found.append(Example(where, m.group(1), claim_after(line[m.end():])))
    return found


def man_examples(path):
    found = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r"\.(?:Dl \$|Ql) (zelman .*)", line.rstrip("\n"))
        if m:
            command = m.group(1).replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\")
            found.append(Example("%s:%d" % (os.path.basename(path), number), command, None))
    return found


# A DOS or Windows command as the READMEs write it: ZELMAN, then keys in
# capitals, quoted keys and redirections.
PLAIN_COMMAND = re.compile(
    r'\bZELMAN((?: +(?:2?[<>][^ ,;:]*[^ ,.;:]|"[^"]*"|[A-Z0-9*-]+(?![a-z.])))+)')


def plain_examples(path):
    found = []
    # A command may run over a line end in the prose, while an indented
    # line is one of its own; the headings, in capitals, are none.
    texts, prose = [], []
    for line in open(path, encoding="utf-8"):
        if line.startswith(" "):
            texts.append(line)
        elif line != line.upper():
            prose.append(line)
        else:
            texts.append(" ".join(prose))
            prose = []
    texts.append(" ".join(prose))
    for text in texts:
        joined = " ".join(text.split())
        for m in PLAIN_COMMAND.finditer(joined):
            found.append(Example(os.path.basename(path), "zelman" + m.group(1),
                                 claim_after(joined[m.end():])))
    return found


def manual_examples(path):
    """The commands the example manual itself shows, indented."""
    found = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r"    (zelman .*)", line.rstrip("\r\n"))
        # An indented sentence explains a message.
        if m and not m.group(1).endswith("."):
            found.append(Example("%s:%d" % (path, number), m.group(1), None))
    return found


def keys_of(command, posix):
    """The keys of a command line: its words after zelman, up to a pipe,
    without redirections."""
    words = shlex.split(command, posix=True) if posix else re.findall(r'"[^"]*"|\S+', command)
    keys = []
    for word in words[1:]:
        if word == "|":
            break
        if re.match(r"^(?:2?>|<)", word):
            continue
        keys.append(word[1:-1] if not posix and word.startswith('"') else word)
    return keys


def runnable(keys):
    """Keys that stand for themselves: no placeholder (KEY), no key beyond
    ASCII (those show encodings, with headings of their own), no <Tab>."""
    return all(k.isascii() and k not in ("KEY", "<Tab>") for k in keys)


def shown_headings(output):
    """The headings shown, each once: a key of a star alone shows every
    star line, frame lines too."""
    headings = []
    for line in output.split("\n"):
        if line.startswith("* ") and line.strip("* ") and line not in headings:
            headings.append(line)
    return headings


def keywords_of(heading):
    end = heading.find("*", 1)
    return heading[1:end if end > 0 else len(heading)].split()


def lookup(zelman, manual, keys):
    with tempfile.TemporaryDirectory(prefix="zelman-examples-") as work:
        with open(manual, "rb") as source, open(os.path.join(work, "zelman.txt"), "wb") as copy:
            copy.write(source.read())
        run = subprocess.run([zelman] + keys, cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=30)
    return run.returncode, run.stdout.decode("cp437").replace("\r\n", "\n")


def main():
    zelman, check, source, manuals, build, cmake, version = sys.argv[1:8]
    failures = []
    documents = [
        (readme_examples(os.path.join(source, "README.md")), "posix", True),
        (man_examples(os.path.join(source, "doc", "zelman.1")), "posix", True),
        (plain_examples(os.path.join(source, "doc", "dos-readme.txt")), "dos", False),
        (plain_examples(os.path.join(source, "doc", "windows-readme.txt")), "windows", False),
    ]
    for system in ("posix", "windows", "dos"):
        manual = os.path.join(manuals, system, "zelman.txt")
        documents.append((manual_examples(manual), system, True))
    ran = 0
    for examples, system, posix in documents:
        manual = os.path.join(manuals, system, "zelman.txt")
        for example in examples:
            keys = keys_of(example.command, posix)
            if not keys or not runnable(keys):
                continue
            ran += 1
            status, output = lookup(zelman, manual, keys)
            headings = shown_headings(output)
            what = "%s: %s (keys %r) in the %s manual" % (example.where, example.command, keys, system)
            if status != 0 or not headings:
                failures.append("%s shows no section (status %d)" % (what, status))
            elif isinstance(example.claim, str) and not any(
                    example.claim in keywords_of(h) for h in headings):
                failures.append("%s finds no %s: %r" % (what, example.claim, headings))
            elif isinstance(example.claim, int) and len(headings) != example.claim:
                failures.append("%s finds %d sections, not %d: %r" %
                                (what, len(headings), example.claim, headings))
    if ran == 0:
        failures.append("no example found in the documents")

    # Each system's manual checks clean, and gives the version.
    for system in ("posix", "windows", "dos"):
        manual = os.path.join(manuals, system, "zelman.txt")
        run = subprocess.run([check, manual], capture_output=True, timeout=30)
        if run.returncode != 0 or run.stdout or run.stderr:
            failures.append("zelman-check %s: status %d, %r %r" %
                            (manual, run.returncode, run.stdout, run.stderr))
        status, output = lookup(zelman, manual, ["--version"])
        if status != 0 or ("zelman " + version) not in output:
            failures.append("zelman --version in the %s manual gives no version %s: %r" %
                            (system, version, output[:300]))
    for page in ("zelman.1", "zelman-check.1"):
        footer = [line for line in open(os.path.join(source, "doc", page), encoding="utf-8")
                  if line.startswith(".Os")]
        if footer != [".Os zelman %s\n" % version]:
            failures.append("%s's footer is %r, not zelman %s" % (page, footer, version))

    # Installed under a prefix of its own, zelman-check finds its example
    # manual there from its own file, wherever it is started from.
    with tempfile.TemporaryDirectory(prefix="zelman-prefix-") as prefix:
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        prefix = os.path.realpath(prefix)
        installed = os.path.join(prefix, "share", "doc", "zelman", "zelman.txt")
        with tempfile.TemporaryDirectory(prefix="zelman-none-") as empty:
            run = subprocess.run([os.path.join(prefix, "bin", "zelman-check")], cwd=empty,
                                 capture_output=True, text=True, timeout=30)
        said = "zelman-check: the example manual, which documents zelman, is " + installed
        if "finds no manual here" in run.stderr and said not in run.stderr.split("\n"):
            failures.append("installed zelman-check says %r, not %r" % (run.stderr, said))

    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("examples: every one shows what its document says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
