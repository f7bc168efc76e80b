"""Writes the pack archives of the download tests into the folder given: well-formed packs and
hostile ones, each named after its case, made with zipfile and, where zipfile cannot say it,
patched at the fields' fixed offsets."""
import os
import struct
import sys
import warnings
import zipfile
import zlib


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
    """Sets one field of the first entry in its local header (unless None) and its central
    record."""
    data = bytearray(open(path, "rb").read())
    fmt = "<H" if size == 2 else "<I"
    if local_offset is not None:
        data[local_offset:local_offset + size] = struct.pack(fmt, value)
    central = data.find(b"PK\x01\x02")
    data[central + central_offset:central + central_offset + size] = struct.pack(fmt, value)
    open(path, "wb").write(bytes(data))


def raw_archive(path, records, pointers):
    """An archive written by hand: the stored local records (name, data) one after the other,
    then one central record per pointer (name, data, index of the local record it points at,
    bytes into that record)."""
    body = b""
    offsets = []
    for name, data in records:
        offsets.append(len(body))
        body += struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, 0, 0, 0, zlib.crc32(data),
                            len(data), len(data), len(name), 0) + name + data
    central = b""
    for name, data, index, into in pointers:
        central += struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 0x031e, 20, 0, 0, 0, 0,
                               zlib.crc32(data), len(data), len(data), len(name), 0, 0, 0, 0,
                               0o100644 << 16, offsets[index] + into) + name
    end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(pointers), len(pointers),
                      len(central), len(body), 0)
    open(path, "wb").write(body + central + end)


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
    # The presets with a zip64 end record, as an archive of more than 65,535 entries has.
    limit = zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP_FILECOUNT_LIMIT = 1
    write(os.path.join(out, "zip64.zip"), pack[:2])
    zipfile.ZIP_FILECOUNT_LIMIT = limit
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
    # Overlapping entries: one whose local record lies inside another's data, and two central
    # records pointing at one local header.
    inner = struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", 20, 0, 0, 0, 0, zlib.crc32(b"inner"),
                        5, 5, 13, 0) + b"Presets/inner" + b"inner"
    raw_archive(os.path.join(out, "overlap.zip"), [(b"Presets/outer", inner)],
                [(b"Presets/outer", inner, 0, 0), (b"Presets/inner", b"inner", 0, 43)])
    raw_archive(os.path.join(out, "shared.zip"), [(b"Presets/A", b"same"), (b"Presets/B", b"same")],
                [(b"Presets/A", b"same", 0, 0), (b"Presets/B", b"same", 0, 0)])
    whole = open(os.path.join(out, "whole.zip"), "rb").read()
    open(os.path.join(out, "truncated.zip"), "wb").write(whole[:-30])
    # Sizes in the headers that lie: zeros said to be 100 bytes, a compressed size past the end.
    open(os.path.join(out, "liar.zip"), "wb").write(open(os.path.join(out, "bomb.zip"), "rb").read())
    patch_headers(os.path.join(out, "liar.zip"), 22, 24, 100, 4)
    write(os.path.join(out, "pastend.zip"), [("Presets/x", b"x" * 100, 0o100644), pack[0]])
    patch_headers(os.path.join(out, "pastend.zip"), 18, 20, 0x7fffffff, 4)
    write(os.path.join(out, "centralsize.zip"), [("Presets/x", b"x" * 100, 0o100644), pack[0]])
    patch_headers(os.path.join(out, "centralsize.zip"), None, 20, 0x7fffffff, 4)
    patch_headers(os.path.join(out, "encrypted.zip"), 6, 8, 0x1, 2)
    patch_headers(os.path.join(out, "crc.zip"), 14, 16, 0x12345678, 4)
    with zipfile.ZipFile(os.path.join(out, "many.zip"), "w", zipfile.ZIP_STORED) as archive:
        for index in range(100001):
            archive.writestr(entry("Presets/%d" % index), b"")


main()
