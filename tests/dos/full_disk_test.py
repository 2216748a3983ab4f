"""ZELMAN.COM writing to a disk that fills up: a 360 KB floppy image with
one cluster free, so that DOS completes the first writes and then one only
in part. The failure is reported on the screen, the run ends with status
1, and the file holds what the disk took. All in one DOSBox run.

Usage: full_disk_test.py ZELMAN.COM SCREEN.COM
"""

import struct
import sys

import dosbox

FRAME = b"*" * 40
MANUAL = [FRAME, b"* TOPIC * long", FRAME] + [b"line %d of the text" % n for n in range(1, 100)]

SECTOR = 512
SECTORS = 720  # a 360 KB floppy: 2 sides of 40 tracks of 9 sectors
CLUSTER_SECTORS = 2
FAT_SECTORS = 2
ROOT_ENTRIES = 112
CLUSTERS = (SECTORS - 1 - 2 * FAT_SECTORS - ROOT_ENTRIES * 32 // SECTOR) // CLUSTER_SECTORS
BAD_CLUSTER = 0xFF7


def floppy_with_one_free_cluster():
    boot = bytearray(SECTOR)
    boot[0:3] = b"\xeb\x3c\x90"
    boot[3:11] = b"ZELMAN  "
    struct.pack_into("<HBHBHHBHHHLL", boot, 11, SECTOR, CLUSTER_SECTORS, 1, 2, ROOT_ENTRIES,
                     SECTORS, 0xFD, FAT_SECTORS, 9, 2, 0, 0)
    boot[510:512] = b"\x55\xaa"
    # Every cluster but the first is marked bad: the disk has one to give.
    entries = [0xFFD, 0xFFF, 0] + [BAD_CLUSTER] * (CLUSTERS - 1)
    fat = bytearray(FAT_SECTORS * SECTOR)
    for n, value in enumerate(entries):
        at = n * 3 // 2
        if n % 2 == 0:
            fat[at] = value & 0xFF
            fat[at + 1] = (fat[at + 1] & 0xF0) | (value >> 8)
        else:
            fat[at] = (fat[at] & 0x0F) | ((value & 0x0F) << 4)
            fat[at + 1] = value >> 4
    image = bytes(boot) + bytes(fat) * 2
    return image + bytes(SECTORS * SECTOR - len(image))


def main():
    zelman, screen = sys.argv[1:3]
    checks = dosbox.Checks()
    check = checks.check
    with dosbox.Drive() as drive:
        drive.copy_in(zelman, "ZELMAN.COM")
        drive.copy_in(screen, "SCREEN.COM")
        drive.write("ZELMAN.TXT", dosbox.dos_lines(MANUAL))
        drive.write("FULL.IMG", floppy_with_one_free_cluster())
        drive.write("EMPTY", b"")
        lines = ["IMGMOUNT A FULL.IMG -t floppy", "CLS", "ZELMAN <EMPTY >A:\\OUT.TXT topic"]
        lines += dosbox.keep_status("STATUS") + ["SCREEN >SCREEN.DMP", "COPY A:\\OUT.TXT OUT.TXT"]
        drive.run(lines)
        check("status", drive.read("STATUS"), b"1\r\n")
        check("what the disk took", drive.read("OUT.TXT"),
              dosbox.dos_lines(MANUAL)[:CLUSTER_SECTORS * SECTOR])
        rows = [row.rstrip(b" ") for row in dosbox.screen_rows(drive.read("SCREEN.DMP") or b"")]
        check("the message", rows[0], b"Cannot write output: Insufficient disk space")
    return checks.report("the full disk as expected")


if __name__ == "__main__":
    sys.exit(main())
