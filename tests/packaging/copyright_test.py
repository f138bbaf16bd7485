#!/usr/bin/python3
"""The package's copyright file is in Debian's machine-readable form: it
parses strictly with python3-debian, every Files paragraph names a
copyright and a licence, every licence it names has its text in a
stand-alone paragraph, the project's licence is LICENSE's text, and each
library compiled into the programs has its paragraph.

Usage: copyright_test.py COPYRIGHT-FILE LICENSE-FILE
(Debian's own python3, which python3-debian installs for.)
"""
import re
import sys

from debian import copyright


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def main(copyright_path, license_path):
    with open(copyright_path, encoding="utf-8") as text:
        parsed = copyright.Copyright(text, strict=True)
    if not parsed.header.format or "copyright-format/1.0" not in parsed.header.format:
        fail("no Format line of the machine-readable form")
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    named = set()
    for paragraph in parsed.all_files_paragraphs():
        if not paragraph.copyright or not paragraph.license:
            fail("Files: %s has no Copyright or no License" % " ".join(paragraph.files))
        named.update(re.split(r"\s+(?:and|or)\s+", paragraph.license.synopsis))
    missing = sorted(name for name in named if not texts.get(name, "").strip())
    if missing:
        fail("no text for the licences " + ", ".join(missing))

    with open(license_path, encoding="utf-8") as text:
        project = text.read().split("\n", 4)[4]  # the text after the title and copyright lines
    squeeze = lambda words: " ".join(words.split())
    if squeeze(texts["Expat"]) != squeeze(project):
        fail("the Expat text is not LICENSE's")

    covered = {file for p in parsed.all_files_paragraphs() for file in p.files}
    for source in ["*", "blender/*", "src/import/tinygltf_impl.cpp", "src/import/tinyobjloader_impl.cpp",
                   "src/render/stb_impl.cpp", "src/export/glb_file.cpp"]:
        if source not in covered:
            fail("no paragraph for " + source)
    print("copyright test passed")


if __name__ == "__main__":
    main(*sys.argv[1:])
