"""Prints the versions a Windows binary states, read with pefile: the PiPL's
eVER word (decoded in the host's PF_VERSION layout, when it has a PiPL) and
the version resource's file and product version.

Usage: read_versions.py FILE.aex|FILE.exe
Prints lines "pipl MAJOR.MINOR.BUGFIX 0xWORD", "file-version A.B.C.D" and
"product-version TEXT"."""
import struct
import sys

import pefile


def pipl_word(pe):
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for rtype in directory.entries if directory is not None else []:
        if rtype.name is None or str(rtype.name) != "PIPL":
            continue
        entry = rtype.directory.entries[0].directory.entries[0]
        data = pe.get_data(entry.data.struct.OffsetToData, entry.data.struct.Size)
        count = struct.unpack_from("<I", data, 6)[0]
        pos = 10
        for _ in range(count):
            key = data[pos + 4:pos + 8][::-1].decode("ascii")
            length = struct.unpack_from("<I", data, pos + 12)[0]
            if key == "eVER":
                return struct.unpack_from("<I", data, pos + 16)[0]
            pos += 16 + length + (-(16 + length) % 4)
    return None


def main():
    pe = pefile.PE(sys.argv[1])
    word = pipl_word(pe)
    if word is not None:
        major = ((word >> 26) & 0xF) << 3 | ((word >> 19) & 7)
        print("pipl %d.%d.%d 0x%08x" % (major, (word >> 15) & 0xF, (word >> 11) & 0xF, word))
    for info in getattr(pe, "VS_FIXEDFILEINFO", []):
        ms, ls = info.FileVersionMS, info.FileVersionLS
        print("file-version %d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
    for file_info in getattr(pe, "FileInfo", []):
        for block in file_info:
            for table in getattr(block, "StringTable", []):
                for key, value in table.entries.items():
                    if key == b"ProductVersion":
                        print("product-version " + value.decode())


if __name__ == "__main__":
    main()
