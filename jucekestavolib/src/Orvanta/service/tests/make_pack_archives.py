"""Writes the pack archives of the download tests into the folder given: well-formed packs and
hostile ones, each named after its case, made with zipfile and, where zipfile cannot say it,
patched at the fields' fixed offsets."""
import os
import struct
import sys
import warnings
import zipfile


def entry(name, mode=0o100644):
    info = zipfile.ZipInfo(name, date_time=(2026, 1, 2, 3, 4, 6))
    info.create_system = 3
    info.external_attr = mode << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data, mode in entries:
            archive.writestr(entry(name, mode), data)


def patch_headers(path, local_offset, central_offset, value, size):
    """Sets one field of the first entry in its local header and its central record."""
    data = bytearray(open(path, "rb").read())
    fmt = "<H" if size == 2 else "<I"
    data[local_offset:local_offset + size] = struct.pack(fmt, value)
    central = data.find(b"PK\x01\x02")
    data[central + central_offset:central + central_offset + size] = struct.pack(fmt, value)
    open(path, "wb").write(bytes(data))


def main():
    out = sys.argv[1]
    pack = [("Presets/Alpha.json", b'{"name": "Alpha"}', 0o100644),
            ("Presets/One.preset", b"preset one " * 50, 0o100644),
            ("Shared/Wave.bin", os.urandom(3000), 0o100644),
            ("Samples/Long.wav", os.urandom(200000), 0o100644),
            ("Samples/Run.sh", b"#!/bin/sh\n", 0o100755)]
    write(os.path.join(out, "whole.zip"), pack)
    write(os.path.join(out, "presets.zip"), pack[:2])
    write(os.path.join(out, "samples.zip"), pack[2:])
    hostile = {
        "fifo": ("Presets/pipe", b"", 0o010644),
        "dotdot": ("../evil", b"x", 0o100644),
        "absolute": ("/abs/x", b"x", 0o100644),
        "climb": ("Presets/../../x", b"x", 0o100644),
        "backslash": ("Presets\\x", b"x", 0o100644),
        "drive": ("C:/x", b"x", 0o100644),
        "outside": ("Other/x", b"x", 0o100644),
        "link": ("Presets/home", os.path.expanduser("~").encode(), 0o120777),
        "encrypted": ("Presets/secret", b"x" * 100, 0o100644),
        "crc": ("Presets/damaged", b"y" * 100, 0o100644),
        "bomb": ("Samples/zeros", bytes(20 * 1024 * 1024), 0o100644),
    }
    for case, item in hostile.items():
        write(os.path.join(out, case + ".zip"), [pack[0], item][::-1])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        write(os.path.join(out, "duplicate.zip"),
              [pack[0], ("Presets/Alpha.json", b"the later one", 0o100644)])
    write(os.path.join(out, "longname.zip"), [("Presets/" + "a" * 65527, b"x", 0o100644)])
    whole = open(os.path.join(out, "whole.zip"), "rb").read()
    open(os.path.join(out, "truncated.zip"), "wb").write(whole[:-30])
    patch_headers(os.path.join(out, "encrypted.zip"), 6, 8, 0x1, 2)
    patch_headers(os.path.join(out, "crc.zip"), 14, 16, 0x12345678, 4)
    with zipfile.ZipFile(os.path.join(out, "many.zip"), "w", zipfile.ZIP_STORED) as archive:
        for index in range(100001):
            archive.writestr(entry("Presets/%d" % index), b"")


main()
