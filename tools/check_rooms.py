#!/usr/bin/env python3
"""Fails when the components of src/app or src/gui include one another in a circle, or when a
room of src/app or src/gui includes a room above it.

A component is a header and its source file (app/session/session.h and .cpp are one). A circle
means no part of it can be read, tested or moved without all the others, so each one is named
with the includes that close it. The gui's rooms stand in GUI_ROOMS' order: a room may include
its own and those below it, so a dialog never reaches into a window and only a launcher wires
windows, dialogs and the core together. App's rooms stand in APP_ROOMS' order: the catalogues
and the failure value at the bottom, then the session, which includes nothing of the rooms that
use it.
"""
import pathlib
import re
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
FOLDERS = [ROOT / "src" / "app", ROOT / "src" / "gui"]
GUI_ROOMS = ["common", "widgets", "dialogs", "windows", "launch"]
APP_ROOMS = ["texts", "failure", "session", "reports", "dialogs", "commands", "batch"]
ROOMS = {"gui": GUI_ROOMS, "app": APP_ROOMS}


def components(folder):
    """Each component's name (its path under src/ without the extension) and what it includes
    of the same folder."""
    include = re.compile(r'^\s*#\s*include\s+"(' + folder.name + r'/[^"]+)\.(?:h|cpp)"', re.M)
    graph = {}
    for path in sorted(folder.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        name = path.relative_to(folder.parent).with_suffix("").as_posix()
        uses = graph.setdefault(name, set())
        for used in include.findall(path.read_text(encoding="utf-8")):
            if used != name:
                uses.add(used)
    return graph


def rank(component):
    """The room a component stands in (gui/windows/frm_main is in windows), None outside."""
    parts = component.split("/")
    rooms = ROOMS.get(parts[0])
    if len(parts) < 3 or rooms is None or parts[1] not in rooms:
        return None
    return rooms.index(parts[1])


def upward(graph):
    """Each include from a room to a room above it, or from a file outside the rooms."""
    found = []
    for name, uses in sorted(graph.items()):
        if name.split("/")[0] not in ROOMS:
            continue
        if rank(name) is None:
            found.append((name, "(stands in no room)"))
            continue
        found += [(name, used) for used in sorted(uses) if (rank(used) or 0) > rank(name)]
    return found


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


def finds_a_room_upward():
    """A dialog that includes a window must be named, and so must the session including a
    command."""
    graph = {"gui/dialogs/a": {"gui/windows/b", "gui/common/c"}, "gui/windows/b": {"gui/dialogs/a"},
             "app/session/s": {"app/commands/c", "app/texts/t"}, "app/commands/c": {"app/session/s"}}
    return upward(graph) == [("app/session/s", "app/commands/c"), ("gui/dialogs/a", "gui/windows/b")]


def main(argv):
    if not finds_a_known_circle() or not finds_a_room_upward():
        print("check_rooms.py no longer finds a fault it was built to find")
        return 1
    folders = [pathlib.Path(arg) for arg in argv[1:]] or FOLDERS
    status = 0
    for folder in folders:
        graph = components(folder)
        for circle in circles(graph):
            print(f"these components of src/{folder.name} include one another in a circle:")
            for member in circle:
                inside = sorted(used for used in graph[member] if used in circle)
                print(f"  {member} includes {', '.join(inside)}")
            status = 1
        for name, used in upward(graph):
            rooms = ROOMS[name.split("/")[0]]
            print(f"{name} includes {used}, a room above its own ({' < '.join(rooms)})")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
