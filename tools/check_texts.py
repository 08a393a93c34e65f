#!/usr/bin/env python3
"""Fails when a string literal in src/ holds a Chinese character outside a catalogue file.

Catalogue files are named *texts.h or *texts.cpp; everything else says its words through an entry
of one of them, so that the words have one home and a translation.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CJK = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]")
# Comments first (a quote in a comment opens no literal), then the literals themselves.
TOKENS = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((.*?)\)\1"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'',
    re.S)


def literals(source):
    for match in TOKENS.finditer(source):
        token = match.group(0)
        if token.startswith("//") or token.startswith("/*"):
            continue
        yield source.count("\n", 0, match.start()) + 1, token


def main():
    found = 0
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.stem.endswith("texts"):
            continue
        relative = path.relative_to(ROOT).as_posix()
        for line, token in literals(path.read_text(encoding="utf-8")):
            if CJK.search(token):
                print(f"{relative}:{line}: a user text outside the catalogue: {token}")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
