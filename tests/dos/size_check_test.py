"""The size check of a .COM, run as the build runs it, on the program's own
link map and on versions of it that do not fit its segment: each must fail
the check with its reason.

Usage: size_check_test.py CMAKE SIZE_CHECK.cmake ZELMAN.COM ZELMAN.MAP
"""

import os
import re
import subprocess
import sys
import tempfile


def main():
    cmake, script, com, link_map = sys.argv[1:5]
    image = open(com, "rb").read()
    map_text = open(link_map).read()
    floor = re.compile(r"0x[0-9a-fA-F]+( +__stack_floor = )")
    assert floor.search(map_text), "the link map names no __stack_floor"
    # (what, .COM bytes, link map, the reason it fails, or None when it fits)
    cases = [
        ("the program as built", image, map_text, None),
        ("a stack that ends at the segment's top", image,
         floor.sub(r"0x0000fff0\1", map_text), None),
        ("a stack that goes past the segment's top", image,
         floor.sub(r"0x0000fff2\1", map_text), "leaves no room for its stack: its data and stack "
         "want 2 bytes more than its segment has"),
        ("an image larger than DOS loads", image + bytes(65281 - len(image)), map_text,
         "is 65281 bytes: a .COM holds at most 65280"),
        ("a link map without the stack", image, floor.sub(r"0x0\1", "no map"),
         "gives no __stack_floor"),
    ]
    failures = 0
    with tempfile.TemporaryDirectory(prefix="zelman-size-") as work:
        for what, com_bytes, map_bytes, reason in cases:
            com_path = os.path.join(work, "zelman.com")
            map_path = os.path.join(work, "zelman.map")
            open(com_path, "wb").write(com_bytes)
            open(map_path, "w").write(map_bytes)
            run = subprocess.run([cmake, "-DCOM=" + com_path, "-DMAP=" + map_path, "-P", script],
                                 capture_output=True, text=True, check=False)
            said = " ".join((run.stdout + run.stderr).split())
            if reason is None:
                ok = run.returncode == 0 and "zelman.com: %d bytes" % len(com_bytes) in said
            else:
                ok = run.returncode != 0 and reason in said
            if not ok:
                failures += 1
                print("FAIL %s: status %d, %s" % (what, run.returncode, said))
    print("%d failed" % failures if failures else "all size checks as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
