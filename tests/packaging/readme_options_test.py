#!/usr/bin/env python3
"""Every options table of the README against the --help of the program it
describes: a section's whole table lists exactly the options --help lists,
a table of some of them lists none that --help lacks. A table is an options
table when its first heading cell is "Option"; each one must lie in a
section given on the command line.

Usage: readme_options_test.py README PROGRAM... [--] SECTION=NAME:all|some...
  PROGRAM   a program's path; NAME is its file name without ".exe"
  SECTION   the text of the heading (any level) above the table
"""
import os
import re
import sys

from man_options_test import help_options


def options_tables(readme):
    """(heading, options of the first column) of each options table."""
    lines = open(readme, encoding="utf-8").read().splitlines()
    tables, heading, in_code = [], None, False
    for at, line in enumerate(lines):
        if line.startswith("```"):
            in_code = not in_code
        if in_code:
            continue
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        is_start = (line.startswith("|") and (at == 0 or not lines[at - 1].startswith("|"))
                    and at + 1 < len(lines) and lines[at + 1].startswith("|-"))
        if not is_start or cells(line)[0] != "Option":
            continue
        options = set()
        for row in lines[at + 2:]:
            if not row.startswith("|"):
                break
            options.update(item.split()[0] for item in re.findall(r"`([^`]+)`", cells(row)[0]))
        tables.append((heading, at + 1, options))
    return tables


def cells(row):
    """A table row's cells, with "\\|" inside a cell kept as "|"."""
    parts = re.split(r"(?<!\\)\|", row.strip().strip("|"))
    return [part.strip().replace("\\|", "|") for part in parts]


def main():
    readme, rest = sys.argv[1], sys.argv[2:]
    programs = {os.path.basename(p).removesuffix(".exe"): p for p in rest if "=" not in p and p != "--"}
    sections = {}
    for item in (p for p in rest if "=" in p):
        section, _, target = item.rpartition("=")
        name, _, extent = target.partition(":")
        sections[section] = (name, extent)
    listed = {name: help_options(path) for name, path in programs.items()}
    failed = False
    tables = options_tables(readme)
    for heading, line, options in tables:
        if heading not in sections:
            print(f"{readme}:{line}: an options table under \"{heading}\", which names no program")
            failed = True
            continue
        name, extent = sections[heading]
        for option in sorted(options - listed[name]):
            print(f"{readme}:{line}: {option}: in the table, not in {name} --help")
            failed = True
        if extent == "all":
            for option in sorted(listed[name] - options):
                print(f"{readme}:{line}: {option}: in {name} --help, not in the table")
                failed = True
    for section in sorted(set(sections) - {heading for heading, _, _ in tables}):
        print(f"{readme}: no options table under \"{section}\"")
        failed = True
    if not failed:
        print(f"{len(tables)} options tables agree with --help")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
