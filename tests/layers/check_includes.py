#!/usr/bin/env python3
"""Reads the #include "..." lines of the sources and reports what breaks
their layering:

- a folder that, through a chain of other folders, includes from itself
  (a loop between folders);
- a concept (a header and its source file, e.g. ui/display.h and
  ui/display.cpp) that, through a chain of other concepts, includes itself: two
  headers including each other, or one's header included by the other's
  source while it includes the other's header, or a longer loop;
- a lower layer that includes a higher one. From the bottom: portable,
  properties, model, runs, then texts (what the front ends show: captions,
  refusal lines, the column picture's texts), session, figures, results and
  workbook side by side, studies (parameter studies, for every front end),
  ui, app. A folder may include its own layer and those below.

Usage: check_includes.py SRC_DIR [INCLUDE_DIR ...]. An include is looked up
beside the including file, then in SRC_DIR, then in each INCLUDE_DIR (as the
build's include paths do). Prints one line a finding and exits 1 when there
is any, 0 when there is none. Angle-bracket includes (the standard library,
Qt and other packages) are not ours and are passed over.
"""

import re
import sys
from pathlib import Path

# Top-level folders of src/ by layer: a higher number may include a lower one.
LAYERS = {
    "portable": 0,
    "properties": 1,
    "model": 2,
    "runs": 3,
    "texts": 4,
    "session": 4,
    "figures": 4,
    "results": 4,
    "workbook": 4,
    "studies": 5,
    "ui": 6,
    "app": 7,
}

# Include loops between concepts that stand in the sources today, each the
# set of concepts in the loop (paths relative to SRC_DIR without their
# ending). Every one is a header that includes another's header while that
# other's source includes it back. A loop not named here fails the check;
# an entry whose loop is gone fails it too, so that the entry is removed
# and the loop cannot come back unnoticed.
EXPECTED_CONCEPT_CYCLES = []

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".cxx"}
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def source_files(src):
    return sorted(p for p in src.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def resolve(include, including_file, search_dirs):
    for folder in [including_file.parent, *search_dirs]:
        candidate = (folder / include).resolve()
        if candidate.is_file():
            return candidate
    return None


def include_graph(src, search_dirs):
    """Edges file -> included file, both relative to src, and the includes
    that were found nowhere (as findings)."""
    edges = {}
    problems = []
    for path in source_files(src):
        name = path.relative_to(src).as_posix()
        edges.setdefault(name, set())
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE_LINE.match(line)
            if not match:
                continue
            target = resolve(match.group(1), path, search_dirs)
            if target is None:
                problems.append(f'{name}:{number}: "{match.group(1)}" is found nowhere')
                continue
            try:
                edges[name].add(target.relative_to(src).as_posix())
            except ValueError:
                pass  # outside the sources: not ours to layer
    return edges, problems


def cycles(edges):
    """The strongly connected parts of the graph that hold a loop (Tarjan's
    algorithm, without recursion), each as a sorted list."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1 or node in edges.get(node, ()):
                    found.append(sorted(part))
    return sorted(found)


def folder_of(name):
    return name.rsplit("/", 1)[0] if "/" in name else "."


def concept_of(name):
    return name.rsplit(".", 1)[0]


def coarser_graph(edges, unit_of):
    """The include graph between units (folders or concepts) of files, with
    no unit including itself."""
    graph = {}
    for name, targets in edges.items():
        here = unit_of(name)
        graph.setdefault(here, set())
        graph[here].update(unit_of(t) for t in targets if unit_of(t) != here)
    return graph


def layer_problems(edges):
    problems = []
    for name in sorted(edges):
        top = name.split("/", 1)[0]
        if top not in LAYERS:
            problems.append(f"{name}: the folder {top} has no place in the layers")
            continue
        for target in sorted(edges[name]):
            target_top = target.split("/", 1)[0]
            if target_top in LAYERS and LAYERS[target_top] > LAYERS[top]:
                problems.append(f"{name} includes {target}: {top} is below {target_top}")
    return problems


def check(src, include_dirs=(), expected_concept_cycles=None):
    """All findings for the sources below src, as lines of text."""
    if expected_concept_cycles is None:
        expected_concept_cycles = EXPECTED_CONCEPT_CYCLES
    src = Path(src).resolve()
    search_dirs = [src, *(Path(d).resolve() for d in include_dirs)]
    edges, problems = include_graph(src, search_dirs)

    for part in cycles(coarser_graph(edges, folder_of)):
        problems.append("folders include each other in a loop: " + ", ".join(part))

    expected = [set(c) for c in expected_concept_cycles]
    seen_expected = []
    for part in cycles(coarser_graph(edges, concept_of)):
        if set(part) in expected:
            seen_expected.append(set(part))
            continue
        problems.append("headers and sources include each other in a loop: " + ", ".join(part))
    for known in expected:
        if known not in seen_expected:
            problems.append("the known include loop of " + ", ".join(sorted(known)) +
                            " is gone: remove it from EXPECTED_CONCEPT_CYCLES in " + Path(__file__).name)

    problems.extend(layer_problems(edges))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2:])
    for line in problems:
        print(line)
    if problems:
        return 1
    print(f"includes of {argv[1]}: no loop, no layer including a higher one")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
