"""Checks the built Vortelle.aex as a file: it exports exactly EffectMain and
PluginDataEntryFunction, imports system DLLs only (no C++ runtime DLL a
user's machine lacks), and carries the PiPL resource (type "PIPL", id 16000,
language 1033) with exactly the expected 286 bytes.

Usage: check_aex.py OBJDUMP VORTELLE.AEX"""
import os
import re
import subprocess
import sys

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pipl_expected  # noqa: E402

EXPORTS = ["EffectMain", "PluginDataEntryFunction"]
# DLLs every 64-bit Windows has; libstdc++-6, libgcc_s_seh-1 and
# libwinpthread-1 are not among them.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll",
               "ucrtbase.dll"}


def exports_and_imports(objdump, path):
    text = subprocess.run([objdump, "-p", path], check=True, capture_output=True,
                          text=True).stdout
    imports = re.findall(r"^\s*DLL Name: (\S+)", text, re.M)
    table = text.split("[Ordinal/Name Pointer] Table", 1)
    exports = re.findall(r"^\s*\[\s*\d+\] (\S+)$", table[1].split("\n\n", 1)[0], re.M) \
        if len(table) == 2 else []
    return exports, imports


def pipl_resources(path):
    pe = pefile.PE(path)
    found = []
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for rtype in directory.entries if directory is not None else []:
        if rtype.name is None or str(rtype.name) != pipl_expected.PIPL_TYPE:
            continue
        for rid in rtype.directory.entries:
            for lang in rid.directory.entries:
                data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                found.append((rid.id, lang.id, data))
    return found


def main():
    objdump, path = sys.argv[1:3]
    problems = []
    exports, imports = exports_and_imports(objdump, path)
    print("exports:", " ".join(exports))
    print("imports:", " ".join(imports))
    if sorted(exports) != EXPORTS:
        problems.append("exports should be exactly %s" % EXPORTS)
    foreign = [dll for dll in imports
               if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-")]
    if foreign:
        problems.append("imports non-system DLLs: %s" % foreign)

    resources = pipl_resources(path)
    print("PIPL resources (id, language, bytes):", [(i, l, len(d)) for i, l, d in resources])
    wanted = [d for i, l, d in resources
              if i == pipl_expected.PIPL_ID and l == pipl_expected.PIPL_LANGUAGE]
    if len(resources) != 1 or len(wanted) != 1:
        problems.append("expected one PIPL resource, id 16000, language 1033")
    elif wanted[0] != pipl_expected.expected_pipl():
        data, want = wanted[0], pipl_expected.expected_pipl()
        first = next((i for i in range(min(len(data), len(want))) if data[i] != want[i]),
                     min(len(data), len(want)))
        problems.append("PiPL differs from the expected 286 bytes (%d bytes, first difference "
                        "at offset 0x%x)" % (len(data), first))
    else:
        print("PiPL: the expected 286 bytes; flag words 0x%08x 0x%08x"
              % pipl_expected.flag_words(wanted[0]))

    for p in problems:
        print("FAILED:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
