#!/usr/bin/env python3
"""Fails when a file under src/ includes one its folder's rules do not allow.

The rules are in include_rules.txt beside this script (or the file given with
--rules): for each folder, the folders and files its files may include from
(+), must not (-) and may for now (!). The longest rule path an include lies
in decides, and an include no rule names is refused, so a new folder is kept
apart until its rules say otherwise.

Usage: check_includes.py [--rules FILE] [SRC_DIR]   (default: the src/ beside this script)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SECTION = re.compile(r"^([A-Za-z0-9_./-]+):$")
RULE = re.compile(r"^([+!-])([A-Za-z0-9_./-]+)$")


class RulesError(Exception):
    pass


def read_rules(path):
    """{folder: [(sign, path), ...]} in the file's order; RulesError on a line that is neither."""
    rules = {}
    folder = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        section = SECTION.match(line)
        if section:
            folder = section.group(1).strip("/")
            if folder in rules:
                raise RulesError(f"{path}:{number}: the rules of {folder} are given twice")
            rules[folder] = []
            continue
        rule = RULE.match(line)
        if not rule or folder is None:
            raise RulesError(f"{path}:{number}: expected \"FOLDER:\" or a rule \"+PATH\", \"-PATH\", \"!PATH\" under one, "
                             f"not \"{line}\"")
        rules[folder].append((rule.group(1), rule.group(2).strip("/")))
    for folder, own in rules.items():
        for sign, target in own:
            if not any(lies_in(target, other) for other in rules):
                raise RulesError(f"{path}: {folder}'s rule {sign}{target} names no folder of the rules")
    return rules


def lies_in(path, folder):
    return path == folder or path.startswith(folder + "/")


def longest(path, candidates):
    """The longest of `candidates` that `path` lies in, or None."""
    best = None
    for candidate in candidates:
        if lies_in(path, candidate) and (best is None or len(candidate) > len(best)):
            best = candidate
    return best


def verdict(rules, own, include):
    """None when `own`'s files may include `include`, else why not."""
    if longest(include, rules) == own:
        return None
    signs = {target: sign for sign, target in rules[own]}
    rule = longest(include, signs)
    if rule is None:
        return f"no rule of {own} allows it"
    if signs[rule] == "-":
        return f"{own} has -{rule}"
    return None


def check(src, rules):
    faults = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        own = longest(relative, rules)
        if own is None:
            faults.append(f"{relative}: lies in no folder of the include rules ({', '.join(rules)})")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            include = match.group(1)
            if longest(include, rules) is None:
                continue  # a generated table or a system header in quotes
            why = verdict(rules, own, include)
            if why is not None:
                faults.append(f"{relative}:{number}: {own} includes \"{include}\": {why}")
    return faults


def main(arguments):
    here = pathlib.Path(__file__).resolve().parent
    rules_path = here / "include_rules.txt"
    if arguments[:1] == ["--rules"] and len(arguments) >= 2:
        rules_path = pathlib.Path(arguments[1])
        arguments = arguments[2:]
    if len(arguments) > 1:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = pathlib.Path(arguments[0]) if arguments else here.parent / "src"
    if not src.is_dir():
        print(f"check_includes: {src} is not a folder", file=sys.stderr)
        return 2
    try:
        rules = read_rules(rules_path)
    except (OSError, UnicodeDecodeError) as error:
        print(f"check_includes: the rules {rules_path} cannot be read: {error}", file=sys.stderr)
        return 2
    except RulesError as error:
        print(f"check_includes: {error}", file=sys.stderr)
        return 2
    faults = check(src, rules)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
