#!/usr/bin/python3
"""The text an NSIS installer shows and writes, one string a line: the
strings of its header (pages, messages, registry names), which makensis
keeps in the LZMA stream that follows its first header.

    installer_text.py SETUP.exe
"""

import lzma
import sys

SIGNATURE = b"\xef\xbe\xad\xdeNullsoftInst"
FIRST_HEADER = 28  # flags, signature (16 bytes), header size, total size


def main():
    with open(sys.argv[1], "rb") as file:
        data = file.read()
    at = data.find(SIGNATURE)
    if at < 4:
        sys.exit("installer_text: no NSIS header in " + sys.argv[1])
    start = at - 4 + FIRST_HEADER
    props = data[start]
    filters = [{"id": lzma.FILTER_LZMA1, "lc": props % 9, "lp": props // 9 % 5, "pb": props // 45,
                "dict_size": int.from_bytes(data[start + 1:start + 5], "little")}]
    stream = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters)
    head = stream.decompress(data[start + 5:], max_length=1 << 20)
    size = int.from_bytes(head[:4], "little")
    while len(head) < 4 + size:
        head += stream.decompress(b"", max_length=1 << 20)
    for text in head[4:4 + size].decode("utf-16-le", errors="replace").split("\0"):
        if len(text) > 2:
            print(text)


if __name__ == "__main__":
    main()
