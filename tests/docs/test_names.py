#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""A claim in the docs that names a test names one that exists.

    test_names.py SOURCE_DIR BUILD_DIR CTEST

Reads docs/*.md, bench/*.md and README.md for test names: CTest names (tst_..., e2e_..., bench_...,
docs_..., lint_..., install_... and the suite's other prefixes) and Qt Test functions written
`tst_suite::function`, with the rows or checks quoted in parentheses after one ("row", "check"). A
CTest name must be one that CTEST lists for BUILD_DIR, or one that the CMake files define by its
literal name (the presets define different sets: the fuzz build's test, the development build's
timed ones). A function must be a slot of the suite's source, tests/**/SUITE.cpp, and each quoted
text a string of that source (a row's name or a check's message).
Exits 1 with the list of the names that are missing.
"""

import json
import os
import re
import subprocess
import sys
from pathlib import Path

PREFIXES = ("tst", "e2e", "bench", "docs", "lint", "install", "fuzz", "scripts", "icons", "build",
            "executable")
# A name: a prefix and words joined by underscores, not part of a path or a longer identifier.
NAME = re.compile(r"(?<![\w/.-])((?:%s)_[a-z0-9]+(?:_[a-z0-9]+)*)(?![\w/-]|\.\w)"
                  % "|".join(PREFIXES))
FUNCTION = re.compile(r"\b(tst_[a-z0-9_]+)::([A-Za-z_]\w*)(`?\s*\(([^()]*)\))?")
QUOTED = re.compile(r'"([^"]+)"')


def ctest_names(build_dir, ctest):
    listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True,
                            capture_output=True, text=True).stdout
    return {test["name"] for test in json.loads(listed)["tests"]}


def cmake_names(source_dir):
    names = set()
    for folder, subfolders, files in os.walk(source_dir):
        # The build trees (which may hold whole Debian roots) and Git's own files hold no sources.
        if Path(folder) == source_dir:
            subfolders[:] = [s for s in subfolders if s != "build" and not s.startswith(".")]
        if "CMakeLists.txt" not in files:
            continue
        text = (Path(folder) / "CMakeLists.txt").read_text(encoding="utf-8")
        names.update(re.findall(r"\badd_test\(\s*NAME\s+([A-Za-z0-9_]+)", text))
        names.update(re.findall(r"\bvelmora_add_(?:test|test_run|e2e)\(\s*([A-Za-z0-9_]+)", text))
    return names


def suite_source(source_dir, suite):
    found = sorted((source_dir / "tests").rglob(suite + ".cpp"))
    return found[0].read_text(encoding="utf-8") if found else None


def cited(text):
    """Yields (name, function or None, [rows]) for each test the text names."""
    for match in FUNCTION.finditer(text):
        rows = QUOTED.findall(match.group(4) or "")
        yield match.group(1), match.group(2), rows
    for match in NAME.finditer(text):
        # A suite's name before "::" is checked with its function.
        if not text.startswith("::", match.end()):
            yield match.group(1), None, []


def main():
    source_dir, build_dir, ctest = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    known = ctest_names(build_dir, ctest) | cmake_names(source_dir)
    docs = sorted(source_dir.glob("docs/*.md")) + sorted(source_dir.glob("bench/*.md"))
    docs.append(source_dir / "README.md")
    missing = []
    for doc in docs:
        text = doc.read_text(encoding="utf-8")
        where = doc.relative_to(source_dir)
        for suite, function, rows in cited(text):
            if function is None:
                if suite not in known:
                    missing.append(f"{where}: {suite}: no such CTest test")
                continue
            source = suite_source(source_dir, suite)
            if source is None:
                missing.append(f"{where}: {suite}::{function}: no tests/**/{suite}.cpp")
            elif not re.search(r"\bvoid\s+%s\s*\(" % re.escape(function), source):
                missing.append(f"{where}: {suite}::{function}: no such test function")
            else:
                missing.extend(f'{where}: {suite}::{function}: no row "{row}"' for row in rows
                               if f'"{row}"' not in source)
    if missing:
        print("Tests named in the docs that do not exist:")
        print("\n".join(f"  {line}" for line in sorted(set(missing))))
        return 1
    print(f"every test named in {len(docs)} documents exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
