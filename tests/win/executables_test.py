#!/usr/bin/python3
"""The Windows executables as files: each imports only Windows system DLLs
(no MinGW runtime beside it), and Voltira.exe carries its version record
2.3.0.0 under language 1049, its icon and its manifest. The version record is
read back through the Win32 API (GetFileVersionInfo, VerQueryValue) by the
probe under Wine, and its language from windres's dump of the executable.

    executables_test.py --objdump x86_64-w64-mingw32-objdump --windres x86_64-w64-mingw32-windres \\
        --runner wine-run.sh --prefix PREFIX --probe voltira-probe.exe --voltira Voltira.exe --calc voltira-calc.exe
"""

import argparse
import json
import os
import re
import subprocess
import sys

# DLLs that every Windows since 7 carries in its system folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "ole32.dll", "oleaut32.dll",
               "oleacc.dll", "uxtheme.dll", "msvcrt.dll", "advapi32.dll", "shell32.dll", "version.dll"}

VERSION_STRINGS = {
    "CompanyName": "Voltira developers",
    "FileDescription": "Voltira",
    "FileVersion": "2.3.0.0",
    "InternalName": "Voltira",
    "LegalCopyright": "Voltira developers",
    "LegalTrademarks": "Voltira",
    "OriginalFilename": "Voltira",
    "ProductName": "Voltira",
    "ProductVersion": "2.3.0.0.",
    "Comments": "",
}

failures = []


def check(what, actual, wanted):
    if actual == wanted:
        print(f"PASS  {what}")
    else:
        print(f"FAIL  {what}: got {actual!r}, want {wanted!r}")
        failures.append(what)


def imports(objdump, executable):
    dump = subprocess.run([objdump, "-p", executable], check=True, capture_output=True, text=True).stdout
    return sorted(name.lower() for name in re.findall(r"DLL Name: (\S+)", dump))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("--objdump", "--windres", "--runner", "--prefix", "--probe", "--voltira", "--calc"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()

    for executable in (args.voltira, args.calc):
        name = os.path.basename(executable)
        dlls = imports(args.objdump, executable)
        check(f"{name} imports only Windows system DLLs ({', '.join(dlls)})",
              [dll for dll in dlls if dll not in SYSTEM_DLLS], [])
        print(f"      {name}: {os.path.getsize(executable)} bytes")

    answer = subprocess.run([args.runner, "--prefix", args.prefix, args.probe, "exe-version", args.voltira],
                            capture_output=True, text=True, timeout=120)
    record = json.loads(answer.stdout.replace("\r", "") or "null")
    if record is None:
        check("version record present", None, "a record")
    else:
        check("file version", record["file_version"], [2, 3, 0, 0])
        check("product version", record["product_version"], [2, 3, 0, 0])
        check("file flags mask, flags", [record["flags_mask"], record["flags"]], [0x3F, 0])
        check("operating system, type, subtype", [record["os"], record["type"], record["subtype"]], [0x4, 0x1, 0])
        check("translations", record["translations"], [[0x0409, 0x04E4]])
        check("strings of 040904E4", record["strings"], VERSION_STRINGS)
        check("icon group MAINICON", record["icon_group"], 1)
        check("manifest", record["manifest"], 1)

    dump = subprocess.run([args.windres, "-i", args.voltira, "-O", "rc"], check=True, capture_output=True,
                          text=True).stdout
    version_language = re.search(r"LANGUAGE\s+(\d+),\s*(\d+)\s*\n\s*1\s+VERSIONINFO", dump)
    check("version record under Russian (language 0x19, sublanguage 1: 1049)",
          version_language.groups() if version_language else None, ("25", "1"))
    manifest = re.search(r"Microsoft\.Windows\.Common-Controls", dump) is not None or "24 " in dump
    check("manifest resource in the dump", manifest, True)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
