#!/usr/bin/env python3
"""Every option a program's --help lists is in its manual page, and every
option the manual page lists is in --help.

Usage: man_options_test.py PROGRAM MANUAL-PAGE
"""
import re
import subprocess
import sys


def help_options(program):
    """The options of --help's option lines: "  -o, --output TARGET  ..."."""
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    options = set()
    for line in text.splitlines():
        if not re.match(r"^\s+-", line):
            continue
        names = re.split(r"\s{2,}", line.strip())[0]
        options.update(part.split()[0] for part in names.split(", "))
    return options


def man_options(page):
    """The options of the manual page's .TP items under OPTIONS."""
    lines = open(page, encoding="utf-8").read().splitlines()
    options, section = set(), None
    for at, line in enumerate(lines):
        if line.startswith(".SH "):
            section = line[4:].strip()
        if section == "OPTIONS" and line == ".TP" and at + 1 < len(lines):
            item = re.sub(r"\\f[BIRP]", "", lines[at + 1]).replace("\\-", "-")
            options.update(part.split()[0] for part in item.split(", "))
    return options


def main():
    program, page = sys.argv[1:3]
    listed, documented = help_options(program), man_options(page)
    failed = False
    for option in sorted(listed - documented):
        print(f"{option}: in --help, not in {page}")
        failed = True
    for option in sorted(documented - listed):
        print(f"{option}: in {page}, not in --help")
        failed = True
    if not listed:
        print("--help lists no options")
        failed = True
    if not failed:
        print(f"{len(listed)} options in --help and in {page}: " + " ".join(sorted(listed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
