#!/usr/bin/env python3
"""Checks that the layout of the code is what docs/architecture.md says.

1. Rooms include only downward. Each room under src/ is declared in its
   CMakeLists.txt by wendax_room(NAME ... LINKS ...); a room may include
   its own headers and those of the rooms it links, directly or through
   other rooms. The build already refuses other includes of a room's
   headers (cmake/Rooms.cmake); this check also sees an include that
   would slip past it, such as "../ui/x.h" or a folder that is no room,
   and prints the graph of includes between rooms with --graph.
2. docs/architecture.md names only what exists: every file or folder it
   puts in backticks is in the tree, and every C++ name it puts in
   backticks is defined or declared somewhere under src/.

Exits 1 and names each fault when there is one.

    check_rooms.py [--graph] REPOSITORY
"""

import os
import re
import sys

ROOM_CALL = re.compile(r"wendax_room\(\s*(\w+)(.*?)\)", re.S)
INTERFACE_LINKS = re.compile(r"target_link_libraries\(\s*wendax_(\w+)\s+INTERFACE\s+([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".cpp")


def declared_rooms(src):
    """{room: set of rooms it links} for every wendax_room call under src/,
    and for the interface libraries that gather rooms (wendax_engine)."""
    rooms = {}
    with open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8") as f:
        for name, links in INTERFACE_LINKS.findall(f.read()):
            rooms[name] = {w[len("wendax_"):] for w in links.split() if w.startswith("wendax_")}
    for folder in sorted(os.listdir(src)):
        cmake = os.path.join(src, folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        with open(cmake, encoding="utf-8") as f:
            for name, rest in ROOM_CALL.findall(f.read()):
                links = set()
                words = rest.split()
                if "LINKS" in words:
                    for word in words[words.index("LINKS") + 1:]:
                        if word == "SOURCES":
                            break
                        if word.startswith("wendax_"):
                            links.add(word[len("wendax_"):])
                if name != folder:
                    raise SystemExit(f"check_rooms: src/{folder} declares the room '{name}'")
                rooms[name] = links
    return rooms


def reachable(rooms):
    """{room: every room it may include}, its own included."""
    result = {}
    for room in rooms:
        seen, todo = {room}, [room]
        while todo:
            for below in rooms.get(todo.pop(), ()):
                if below not in seen:
                    seen.add(below)
                    todo.append(below)
        result[room] = seen
    return result


def room_includes(src, folders):
    """[(room, file, included room)] for each include of a folder under src."""
    edges = []
    for room in folders:
        for root, _, files in os.walk(os.path.join(src, room)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    target = os.path.normpath(os.path.join(os.path.dirname(path), included))
                    if os.path.exists(target) and target.startswith(src + os.sep):
                        edges.append((room, path, os.path.relpath(target, src).split(os.sep)[0]))
                    elif "/" in included:
                        edges.append((room, path, included.split("/")[0]))
    return edges


def check_rooms(repo, faults, graph):
    src = os.path.join(repo, "src")
    rooms = declared_rooms(src)
    allowed = reachable(rooms)
    folders = [d for d in sorted(os.listdir(src)) if os.path.isdir(os.path.join(src, d))]
    counted = {}
    for room, path, target in room_includes(src, folders):
        if target == room:
            continue
        counted[(room, target)] = counted.get((room, target), 0) + 1
        if room in rooms and target not in allowed[room]:
            faults.append(f"{os.path.relpath(path, repo)} includes {target}/, which the room {room} does not link")
    if graph:
        for (room, target), count in sorted(counted.items()):
            print(f"{room} -> {target} ({count})")


# What the page puts in backticks and this check reads as a name in the tree.
PATH_LIKE = re.compile(r"^[\w./-]+\.(h|cpp|py|sh|cmake|json|md|qrc|png|supp)$|^[\w.-]+(/[\w.-]+)*/$")
CXX_NAME = re.compile(r"^(?:[A-Z][A-Za-z0-9]*)(?:::[A-Za-z_][A-Za-z0-9_]*)?$")
# Words in backticks that are names of the platform below, not of the tree.
FOREIGN = re.compile(r"^(Q[A-Z]\w*|[A-Z0-9_]+|ShellExecute|GetSystemMenu|MessageBox|CFileDialog)$")


def tree_files(repo):
    names, paths = set(), set()
    for root, dirs, files in os.walk(repo):
        dirs[:] = [d for d in dirs if d not in (".git", "build") and not d.startswith(".")]
        rel_root = os.path.relpath(root, repo)
        if rel_root != ".":
            paths.add(rel_root + "/")
            names.add(os.path.basename(root) + "/")
        for name in files:
            names.add(name)
            paths.add(os.path.normpath(os.path.join(rel_root, name)))
    return names, paths


def defined_names(repo):
    words = set()
    for root, _, files in os.walk(os.path.join(repo, "src")):
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    words.update(re.findall(r"[A-Za-z_]\w*", f.read()))
    return words


def check_page(repo, faults):
    page = os.path.join(repo, "docs", "architecture.md")
    with open(page, encoding="utf-8") as f:
        text = f.read()
    names, paths = tree_files(repo)
    words = defined_names(repo)
    for quoted in sorted(set(re.findall(r"`([^`\n]+)`", text))):
        for token in quoted.split():
            token = token.strip(",;:()")
            if PATH_LIKE.match(token):
                if token not in paths and token not in names and token.rstrip("/") + "/" not in paths:
                    faults.append(f"docs/architecture.md names {token}, which is not in the tree")
            elif CXX_NAME.match(token) and not FOREIGN.match(token):
                last = token.split("::")[-1]
                if last not in words:
                    faults.append(f"docs/architecture.md names {token}, which nothing under src/ declares")


def main(argv):
    graph = "--graph" in argv
    args = [a for a in argv if a != "--graph"]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    repo = os.path.abspath(args[0])
    faults = []
    check_rooms(repo, faults, graph)
    check_page(repo, faults)
    for fault in faults:
        print("check_rooms: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
