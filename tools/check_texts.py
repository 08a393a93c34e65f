#!/usr/bin/env python3
"""Fails when a user text in src/ is a string literal outside a catalogue file.

Catalogue files are named *texts.h or *texts.cpp; everything else says its words through an entry
of one of them, so that the words have one home and a translation. Two kinds of literal are
caught: any holding a Chinese character, and English words written straight to a stream
(`std::cerr << "..."`, `io.out << "..."`), which a Chinese user would read untranslated. In the
command line's and the job file's parsers English words returned or handed on as a refusal
(`return "...";`, `Fail("...")`, `error = "..."`) are caught too: a usage error is a user text.
Two entries of one name in one namespace are caught as well: each file compiles alone, and the
program would silently say one of the two texts for both.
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
# Two words of prose: "cannot find", "no display"; not a key, a path or a format.
WORDS = re.compile(r"[A-Za-z]{2,}[,:;.]? [a-z]{2,}")
# A statement that writes to a stream a user reads.
STREAM = re.compile(r"\b(?:std::cerr|std::cout|err|out|io\.err|io\.out)\s*<<")
# The parsers whose refusals reach the user as a usage error, and the statements that say one: a
# return, a call that refuses, an error assigned.
PARSERS = {
    "src/app/batch/batch_options.cpp",
    "src/app/batch/batch.cpp",
    "src/app/batch/gang.cpp",
    "src/production/job.cpp",
    "src/production/job_batch.cpp",
}
REFUSAL = re.compile(
    r"^\s*return\b|\b(?:Fail|Refuse|RefuseUsage|UsageError|SayError)\s*\(|\b(?:error|reason)\s*\+?=[^=]")
# English on a stream that is no user's text: (file, the literal's start) and why.
NOT_USER_TEXT = {
    # Prometheus's exposition format: its HELP and TYPE lines are read by the scraper.
    ("src/line/line_model.cpp", '"# HELP '): "metrics exposition",
    ("src/line/line_model.cpp", '"# TYPE '): "metrics exposition",
    # A job run's chip lines, which the line server and scripts parse (line/station_events.cpp).
    ("src/production/job_batch.cpp", '": fail at '): "a chip line's keyword",
    ("src/production/job_batch.cpp", '": error at '): "a chip line's keyword",
}
# Whole files whose stream output is English for now, each with its reason.
ENGLISH_FOR_NOW = {
    # The results store's steps speak with the stores' own messages (results_store.cpp), which
    # are English: they move to the catalogue together.
    "src/production/store_steps.cpp",
    # corvane_line's console (its --language is the pages').
    "src/line/server/line_server.cpp",
}
# Prose in a parser's refusing statement that is no user's text: (file, the literal) and why.
NOT_A_REFUSAL = {
    # Station faults, not usage errors, said through SayError: their --json error_line would
    # gain a text_id once they are entries, so they move with the failure texts, not here.
    ("src/app/batch/batch.cpp", '": no such device"'): "a station fault's line",
    ("src/app/batch/batch.cpp", '"cannot read "'): "a station fault's line",
}


def literals(source):
    for match in TOKENS.finditer(source):
        token = match.group(0)
        if token.startswith("//") or token.startswith("/*"):
            continue
        yield source.count("\n", 0, match.start()) + 1, token


def stream_statements(source, says=STREAM):
    """Each statement that `says` finds (by default: writes to a stream), as (its first line, its
    literals with lines)."""
    statement, first = [], None
    at = 0
    for match in TOKENS.finditer(source):
        token = match.group(0)
        yield from _ends(source[at:match.start()], source, at, statement, says)
        at = match.end()
        if token.startswith("//") or token.startswith("/*"):
            continue
        statement.append((source.count("\n", 0, match.start()) + 1, token, match.start()))
    yield from _ends(source[at:], source, at, statement, says)


def _ends(code, source, offset, statement, says):
    # Code between literals: each ; { or } closes the statement collected so far.
    for index, char in enumerate(code):
        if char in ";{}":
            start = statement[0][2] if statement else offset + index
            whole = source[_statement_start(source, start):offset + index]
            if statement and says.search(_without_literals(whole)):
                yield [(line, token) for line, token, _ in statement]
            statement.clear()


def _statement_start(source, at):
    starts = [source.rfind(c, 0, at) for c in ";{}"]
    return max(starts) + 1


def _without_literals(code):
    return TOKENS.sub(lambda m: '""' if m.group(0).startswith(('"', "R")) else " ", code)


ENTRY = re.compile(r"inline constexpr text::Text\s+(\w+)\s*=")
NAMESPACE = re.compile(r"^namespace ([\w:]+) \{", re.M)


def same_names(catalogues):
    """Entries named alike in one namespace by two catalogue files."""
    seen, found = {}, 0
    for relative, source in catalogues:
        space = NAMESPACE.search(source)
        for name in ENTRY.findall(source):
            key = (space.group(1) if space else "", name)
            if key in seen and seen[key] != relative:
                print(f"{relative}: {name} is also an entry of {seen[key]} in {key[0]}")
                found += 1
            seen.setdefault(key, relative)
    return found


def main():
    found = 0
    found += same_names((path.relative_to(ROOT).as_posix(), path.read_text(encoding="utf-8"))
                        for path in sorted((ROOT / "src").rglob("*texts.h")))
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.stem.endswith("texts"):
            continue
        relative = path.relative_to(ROOT).as_posix()
        source = path.read_text(encoding="utf-8")
        for line, token in literals(source):
            if CJK.search(token):
                print(f"{relative}:{line}: a user text outside the catalogue: {token}")
                found += 1
        if relative in ENGLISH_FOR_NOW or "/fakes/" in relative:
            continue
        for statement in stream_statements(source):
            for line, token in statement:
                if not token.startswith('"') or not WORDS.search(token):
                    continue
                if any(relative == file and token.startswith(start)
                       for file, start in NOT_USER_TEXT):
                    continue
                print(f"{relative}:{line}: English written to a user outside the catalogue: "
                      f"{token}")
                found += 1
        if relative in PARSERS:
            found += refusals(relative, source)
    return 1 if found else 0


def refusals(relative, source):
    found = 0
    for statement in stream_statements(source, REFUSAL):
        for line, token in statement:
            if not token.startswith('"') or not WORDS.search(token):
                continue
            if (relative, token) in NOT_A_REFUSAL:
                continue
            print(f"{relative}:{line}: a refusal in English outside the catalogue: {token}")
            found += 1
    return found


if __name__ == "__main__":
    sys.exit(main())
