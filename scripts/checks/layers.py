#!/usr/bin/env python3
"""Checks that the code's includes follow the CMake link graph.

Reads orchard-layers.json, which CMake writes at configure time (cmake/OrchardLayers.cmake),
and fails when
  - a file of a target includes a header of the project that belongs to a library the target
    neither links nor reaches through the public dependencies of what it links;
  - a header of a library includes a header of another library that is not among its PUBLIC
    dependencies (what a header includes, every user of the library includes too);
  - the link graph of the project's libraries has a cycle.
A header belongs to the target that compiles the source of the same name beside it, or that
lists it; otherwise to the one library of its folder, or the one named after the folder
(client/server -> client_server).

usage: layers.py BUILD/orchard-layers.json
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
PROJECT_ROOTS = ("engine/", "client/", "devserver/", "app/", "tools/", "tests/", "bench/")
# Checked folders: product code, tests and benchmarks.
CHECKED = PROJECT_ROOTS


def load(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    root = data["root"]
    targets = {}
    for t in data["targets"]:
        rel_dir = os.path.relpath(t["dir"], root)
        sources = []
        for s in t["sources"]:
            if "$<" in s:
                continue
            full = s if os.path.isabs(s) else os.path.join(t["dir"], s)
            rel = os.path.relpath(os.path.normpath(full), root)
            if not rel.startswith(".."):
                sources.append(rel)
        targets[t["name"]] = {
            "type": t["type"],
            "dir": rel_dir,
            "sources": sources,
            # An INTERFACE library has no link step; what it passes on is what it links.
            "links": [l for l in (t["interface"] if t["type"] == "INTERFACE_LIBRARY" else t["links"]) if "$<" not in l],
            # A static library's private dependencies appear here as $<LINK_ONLY:...>;
            # they do not make its headers visible to its users.
            "public": [l for l in t["interface"] if "$<" not in l],
        }
    return root, targets


def header_owners(targets):
    owners = {}
    for name, t in targets.items():
        for s in t["sources"]:
            stem, ext = os.path.splitext(s)
            if ext in (".h", ".hpp", ".inl"):
                owners[s] = name
            elif ext in (".cpp", ".cc", ".cxx"):
                for hext in (".h", ".inl"):
                    owners.setdefault(stem + hext, name)
    libraries_by_dir = {}
    for name, t in targets.items():
        if t["type"].endswith("LIBRARY"):
            libraries_by_dir.setdefault(t["dir"], []).append(name)
    return owners, libraries_by_dir


def owner_of(header, owners, libraries_by_dir):
    if header in owners:
        return owners[header]
    folder = os.path.dirname(header)
    libs = libraries_by_dir.get(folder, [])
    if len(libs) == 1:
        return libs[0]
    # A folder of several libraries: its header-only headers belong to the one named after it.
    named = folder.replace("/", "_")
    return named if named in libs else None


def visible_from(name, targets):
    """The targets whose headers `name` may include: itself, what it links, and everything
    reached from those through public dependencies."""
    seen = {name}
    stack = [l for l in targets[name]["links"] if l in targets]
    while stack:
        current = stack.pop()
        if current in seen:
            continue
        seen.add(current)
        stack.extend(l for l in targets[current]["public"] if l in targets)
    return seen


def publicly_visible_from(name, targets):
    """What the headers of `name` may include: itself and its public dependencies, followed
    through theirs."""
    seen = {name}
    stack = [l for l in targets[name]["public"] if l in targets]
    while stack:
        current = stack.pop()
        if current in seen:
            continue
        seen.add(current)
        stack.extend(l for l in targets[current]["public"] if l in targets)
    return seen


def find_cycles(targets):
    cycles = []
    state = {}
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for dep in targets[name]["links"]:
            if dep not in targets:
                continue
            if state.get(dep) == "open":
                cycles.append(path[path.index(dep):] + [dep])
            elif dep not in state:
                visit(dep)
        path.pop()
        state[name] = "done"

    for name in sorted(targets):
        if name not in state:
            visit(name)
    return cycles


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, targets = load(argv[1])
    owners, libraries_by_dir = header_owners(targets)
    problems = []
    for cycle in find_cycles(targets):
        problems.append("link cycle: " + " -> ".join(cycle))

    checked_files = {}
    for name, t in targets.items():
        for s in t["sources"]:
            if s.startswith(CHECKED):
                checked_files.setdefault(s, set()).add(name)
    # A target's headers are checked as its own files too: what they include, its users get.
    for header, name in owners.items():
        if header.startswith(CHECKED) and os.path.exists(os.path.join(root, header)):
            checked_files.setdefault(header, set()).add(name)

    visible = {}
    public = {}
    for path in sorted(checked_files):
        try:
            with open(os.path.join(root, path), encoding="utf-8") as f:
                text = f.read()
        except OSError:
            continue
        for included in INCLUDE.findall(text):
            if not included.startswith(PROJECT_ROOTS):
                continue
            owner = owner_of(included, owners, libraries_by_dir)
            if owner is None:
                if included.startswith("tests/") or included.startswith("bench/"):
                    continue  # shared test headers are header-only helpers
                if not os.path.exists(os.path.join(root, included)):
                    problems.append(f"{path}: includes {included}, which does not exist")
                else:
                    problems.append(f"{path}: includes {included}, which belongs to no library target")
                continue
            own_header = owners.get(path) and path.endswith((".h", ".hpp", ".inl"))
            for name in sorted(checked_files[path]):
                if name not in visible:
                    visible[name] = visible_from(name, targets)
                    public[name] = publicly_visible_from(name, targets)
                if owner not in visible[name]:
                    problems.append(f"{path}: includes {included} of {owner}, which {name} does not link")
                elif own_header and owners[path] == name and owner not in public[name]:
                    problems.append(f"{path}: a header of {name} includes {included} of {owner}, "
                                    f"which is not a PUBLIC dependency of {name}")

    for p in problems:
        print("layers: " + p)
    if problems:
        print(f"layers: {len(problems)} problem(s); link the library (PUBLIC when a header needs it) or move the code")
        return 1
    print(f"layers: {len(checked_files)} files of {len(targets)} targets follow the link graph; no cycles")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
