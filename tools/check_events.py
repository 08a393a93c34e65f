#!/usr/bin/python3
"""Checks --json output against docs/corvane-events.schema.json: every line one object the schema
takes. Usage: tools/check_events.py [--schema FILE] [--serve] [FILE...]   (stdin when no file)
Prints each line the schema refuses, with why; exits 1 when there is one, 0 when all hold.
With --serve it checks run after run from stdin, each ended by an empty line, and answers each
with its refusals and then a line holding only "."."""
import argparse
import json
import pathlib
import sys

import jsonschema

HERE = pathlib.Path(__file__).resolve().parent


def refusals(validator, schema, name, lines):
    """The lines the schema refuses, each said in one line."""
    names = [branch["properties"]["event"]["const"] for branch in schema["oneOf"]]
    said = []
    for number, line in enumerate(lines, 1):
        try:
            event = json.loads(line)
        except ValueError as error:
            said.append(f"{name}:{number}: not JSON ({error}): {line}")
            continue
        errors = list(validator.iter_errors(event))
        if not errors:
            continue
        # Said by the alternative of the event's own name, where there is one.
        own = names.index(event["event"]) if isinstance(event, dict) and event.get("event") in names else None
        context = [e for error in errors for e in (error.context or []) if e.schema_path[0] == own]
        best = jsonschema.exceptions.best_match(context or errors)
        where = "/".join(map(str, best.absolute_path)) or "/"
        said.append(f"{name}:{number}: {best.message} at {where}: {line}")
    return said


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--schema", default=HERE.parent / "docs" / "corvane-events.schema.json")
    parser.add_argument("--serve", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    schema = json.loads(pathlib.Path(args.schema).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    if args.serve:
        run = []
        for line in sys.stdin:
            line = line.rstrip("\n")
            if line:
                run.append(line)
                continue
            for refusal in refusals(validator, schema, "run", run):
                print(refusal)
            print(".", flush=True)
            run = []
        return 0
    refused = []
    for name in args.files or ["-"]:
        source = sys.stdin if name == "-" else open(name, encoding="utf-8")
        refused += refusals(validator, schema, name, [line.rstrip("\n") for line in source])
    for refusal in refused:
        print(refusal)
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
