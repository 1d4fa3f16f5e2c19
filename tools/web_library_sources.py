#!/usr/bin/env python3
"""The C files of ERFA's and libnova's sources that the given program files
need: every file that defines a routine they call, then the files those
call in turn. The page compiles only these to WebAssembly.
Usage: tools/web_library_sources.py LIBRARY_SRC_DIR... -- PROGRAM_FILE..."""
import re
import sys
from pathlib import Path

# A call or definition of a routine of either library.
ROUTINE = re.compile(r"\b(era[A-Z][A-Za-z0-9]*|ln_[a-z0-9_]+)\s*\(")
# A definition starts a line with its return type (ERFA's and libnova's own
# layout): "int eraEpv00(double date1, ..." or "void ln_get_...(...)".
DEFINITION = re.compile(r"^[A-Za-z][\w \t\*]*?\b(era[A-Z][A-Za-z0-9]*|ln_[a-z0-9_]+)\s*\(", re.M)


def main(argv):
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    library_dirs, program_files = argv[:split], argv[split + 1:]
    defined_in = {}
    for directory in library_dirs:
        for source in sorted(Path(directory).glob("*.c")):
            if source.name.startswith("t_"):  # the libraries' own tests
                continue
            for name in DEFINITION.findall(source.read_text(encoding="latin-1")):
                defined_in.setdefault(name, source)
    wanted = set()
    for program_file in program_files:
        wanted.update(ROUTINE.findall(Path(program_file).read_text(encoding="utf-8")))
    files, seen = [], set()
    while wanted:
        name = wanted.pop()
        if name in seen:
            continue
        seen.add(name)
        source = defined_in.get(name)
        if source is None or source in files:
            continue
        files.append(source)
        wanted.update(ROUTINE.findall(source.read_text(encoding="latin-1")))
    # A routine the program calls that neither library defines would only
    # show at the link, far from its cause.
    called = {n for f in program_files for n in ROUTINE.findall(Path(f).read_text(encoding="utf-8"))}
    unknown = sorted(n for n in called if n not in defined_in)
    if unknown:
        sys.exit("web_library_sources: no definition of " + ", ".join(unknown))
    print("\n".join(str(f) for f in sorted(files)))


if __name__ == "__main__":
    main(sys.argv[1:])
