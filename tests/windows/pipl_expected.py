"""The 286 bytes the host must find in Vortelle.aex's PiPL resource, written
out property by property, independently of the resource script that makes
them: a slip in either shows as a difference."""
import struct

PIPL_TYPE = "PIPL"
PIPL_ID = 16000
PIPL_LANGUAGE = 1033

OUT_FLAGS = 0x06000440
OUT_FLAGS2 = 0x08000000


def _key(code):
    # Four-character codes are integers with the first character in the most
    # significant byte, stored little-endian: "kind" lands as b"dnik".
    return struct.pack("<I", int.from_bytes(code.encode("ascii"), "big"))


def _prop(key, data, length=None):
    length = len(data) if length is None else length
    body = _key("8BIM") + _key(key) + struct.pack("<II", 0, length) + data
    return body + b"\0" * (-len(body) % 4)


def expected_pipl():
    props = [
        _prop("kind", _key("eFKT")),
        _prop("name", b"\x08Vortelle\0\0\0"),
        _prop("catg", b"\x08Generate\0\0\0"),
        _prop("8664", b"EffectMain\0\0"),
        _prop("ePVR", struct.pack("<HH", 2, 0)),
        _prop("eSVR", struct.pack("<HH", 13, 28)),
        _prop("eVER", struct.pack("<I", 0x00080001)),
        _prop("eINF", struct.pack("<H", 0), length=2),
        _prop("eGLO", struct.pack("<I", OUT_FLAGS)),
        _prop("eGL2", struct.pack("<I", OUT_FLAGS2)),
        _prop("eMNA", b"\x0eBraxo_Vortelle\0"),
        _prop("aeFL", struct.pack("<I", 8)),
    ]
    data = struct.pack("<HII", 1, 0, len(props)) + b"".join(props)
    assert len(data) == 286, len(data)
    return data


def flag_words(pipl):
    """The eGLO and eGL2 words of a PiPL, found by walking its properties."""
    count = struct.unpack_from("<I", pipl, 6)[0]
    pos, words = 10, {}
    for _ in range(count):
        key = pipl[pos + 4:pos + 8][::-1].decode("ascii")
        length = struct.unpack_from("<I", pipl, pos + 12)[0]
        data = pipl[pos + 16:pos + 16 + length]
        if key in ("eGLO", "eGL2"):
            words[key] = struct.unpack("<I", data)[0]
        pos += 16 + length + (-(16 + length) % 4)
    return words.get("eGLO"), words.get("eGL2")
