#!/usr/bin/env python3
# The architecture note's table of file-local prefixes against the sources: every program
# source has a row, every row names a source that exists, no two files share a prefix, and
# each file's static functions and variables and the functions of its anonymous namespace
# begin with its prefix (constants in capitals: PREFIX_NAME).
#   prefix_table_test.py SOURCE_DIR
import re
import subprocess
import sys

FOLDERS = ("base", "bench", "catalogue", "convert", "fuzz", "pm", "resources", "tools", "ui")

STATIC = re.compile(r"^static\s+(?!_assert)(?:(?:inline|constexpr|const|volatile|thread_local)\s+)*"
                    r"[\w:<>,\s\*&]*?\b([A-Za-z_]\w*)\s*(?:\(|\[|=|;|\{)")
POINTER = re.compile(r"^static\s[^(]*\(\s*\*\s*([A-Za-z_]\w*)\s*\)")
ANON_FUNCTION = re.compile(r"^(?:(?:inline|constexpr|static)\s+)*[\w:<>,\*&]+[\s\*&]+([A-Za-z_]\w*)\s*\(")


def sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "--", *[f + "/*.cpp" for f in FOLDERS]],
                         capture_output=True, text=True, check=True).stdout
    return sorted(out.split())


def table(root):
    note = open(f"{root}/docs/architecture.md", encoding="utf-8").read()
    begin, end = note.find("<!-- prefix-table:begin -->"), note.find("<!-- prefix-table:end -->")
    if begin < 0 or end < begin:
        sys.exit("docs/architecture.md: the prefix table's markers are missing")
    rows = {}
    for line in note[begin:end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not cells[0].startswith("`"):
            continue
        prefix = re.match(r"`([^`]+)`", cells[1])
        for path in re.findall(r"`([^`]+)`", cells[0]):
            rows[path] = prefix.group(1) if prefix else None
    return rows


def local_names(text):
    names = []
    for line in text.splitlines():
        m = POINTER.match(line) or STATIC.match(line)
        if m:
            names.append(m.group(1))
    for block in re.finditer(r"^namespace\s*\{\n(.*?)^\}", text, re.S | re.M):
        for line in block.group(1).splitlines():
            m = ANON_FUNCTION.match(line)
            if m:
                names.append(m.group(1))
    return names


def carries(name, prefix):
    if name == prefix or name.startswith(prefix) and not name[len(prefix):][:1].islower():
        return True
    return name.startswith(prefix.upper() + "_")


def main():
    root = sys.argv[1]
    rows = table(root)
    files = sources(root)
    faults = []
    for path in files:
        if path not in rows:
            faults.append(f"{path}: no row in the table")
    for path in rows:
        if path not in files:
            faults.append(f"{path}: a row for a file the repository does not hold")
    owner = {}
    for path, prefix in rows.items():
        if prefix in owner:
            faults.append(f"{path}: prefix {prefix} is also {owner[prefix]}'s")
        elif prefix:
            owner[prefix] = path
    for path in files:
        if path not in rows:
            continue
        prefix = rows[path]
        text = open(f"{root}/{path}", encoding="utf-8", errors="replace").read()
        for name in local_names(text):
            if name == "main" or (prefix and carries(name, prefix)):
                continue
            faults.append(f"{path}: file-local {name} does not begin with "
                          + (f"{prefix}" if prefix else "a prefix (the table gives the file none)"))
    for f in faults:
        print(f)
    if faults:
        print("docs/architecture.md's prefix table and the sources differ: rename the names or "
              "mend the table")
        return 1
    print(f"{len(files)} sources, each with its own prefix")
    return 0


if __name__ == "__main__":
    sys.exit(main())
