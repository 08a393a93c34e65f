#!/usr/bin/env python3
"""Fails when the components of src/app include one another in a circle.

A component is a header and its source file (app/session/session.h and .cpp are one). A circle
means no part of it can be read, tested or moved without all the others, so each one is named
with the includes that close it.
"""
import pathlib
import re
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
APP = ROOT / "src" / "app"
INCLUDE = re.compile(r'^\s*#\s*include\s+"(app/[^"]+)\.(?:h|cpp)"', re.M)


def components(app):
    """Each component's name (its path under src/ without the extension) and what it includes."""
    graph = {}
    for path in sorted(app.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = path.relative_to(app.parent).with_suffix("").as_posix()
        uses = graph.setdefault(name, set())
        for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if used != name:
                uses.add(used)
    return graph


def circles(graph):
    """The strongly connected components with more than one member (Tarjan's algorithm)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for used in sorted(graph.get(node, ())):
            if used not in index:
                visit(used)
                low[node] = min(low[node], low[used])
            elif used in on_stack:
                low[node] = min(low[node], index[used])
        if low[node] == index[node]:
            member, circle = None, []
            while member != node:
                member = stack.pop()
                on_stack.discard(member)
                circle.append(member)
            if len(circle) > 1:
                found.append(sorted(circle))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def finds_a_known_circle():
    """A tree with one circle through a room and a header-only component: the check must see it,
    or a change to how includes are read would let every circle through unnoticed."""
    files = {
        "a/x.h": '#include "app/b/y.h"\n',
        "a/x.cpp": '#include "app/a/x.h"\n',
        "b/y.cpp": '#include "app/z.h"\n',
        "z.h": '  #  include "app/a/x.h"\n',
        "w.h": '#include "app/a/x.h"\n',
    }
    with tempfile.TemporaryDirectory() as scratch:
        app = pathlib.Path(scratch) / "app"
        for name, text in files.items():
            (app / name).parent.mkdir(parents=True, exist_ok=True)
            (app / name).write_text(text)
        return circles(components(app)) == [["app/a/x", "app/b/y", "app/z"]]


def main(argv):
    if not finds_a_known_circle():
        print("check_app_cycles.py no longer finds a circle it was built to find")
        return 1
    app = pathlib.Path(argv[1]) if len(argv) > 1 else APP
    graph = components(app)
    found = circles(graph)
    for circle in found:
        print("these components of src/app include one another in a circle:")
        for member in circle:
            inside = sorted(used for used in graph[member] if used in circle)
            print(f"  {member} includes {', '.join(inside)}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
