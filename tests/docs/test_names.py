#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Velmora developers
#
# SPDX-License-Identifier: MIT

"""Every test that the docs or the code's comments name exists.

    test_names.py SOURCE_DIR BUILD_DIR CTEST [QT_HEADER_DIR...]

Where it looks: the README, docs/*.md, docs/velmora.1, docs/releases/**/*.md and bench/*.md whole,
and the comments of the C++, shell, CMake and Python files (Python's docstrings too, and the files
whose first line names their interpreter: debian/rules, .ci/run, the autopkgtests).

What it takes for a test's name, and what makes the name real:
- a CTest name (a prefix of the suite's, such as tst or e2e, an underscore and lower-case words):
  one that CTEST lists for BUILD_DIR, or one that a CMake file defines by its literal name (the
  presets define different sets: the fuzz build's test, the development build's timed ones). A
  name cut to its ending in backticks, after a whole name (`tst_captionlabel_scale_2`, then
  `_scale_1_5`), is read against the whole name cited before it.
- a Qt Test function, `SUITE::function` or SUITE's function: a test function (a private slot) of
  tests/**/SUITE.cpp. Quoted texts in parentheses after one are its rows or its checks' messages:
  each must be a string of the suite's source.
- a Markdown table whose header's first cell names `SUITE::function` and the word row: each first
  cell of the table is one of that function's rows, or the start of one cut at a word's end.
- a bare name in camel case (`loadArmsTheTimer`): a test function of some suite, or else a name the
  code or Qt's headers (QT_HEADER_DIR) define; a name that is neither is a test that does not
  exist.

It fails with each missing name and the file and line that name it, and it fails too when it could
not have found one: no list of tests, no test functions, or no names at all in what it read.
"""

import ast
import io
import json
import os
import re
import subprocess
import sys
import tokenize
from pathlib import Path

PREFIXES = ("tst", "e2e", "bench", "docs", "lint", "install", "fuzz", "scripts", "icons", "build",
            "executable")
# A CTest name: a prefix and words joined by underscores, not part of a path, a longer identifier,
# a file name or a shell variable.
NAME = re.compile(r"(?<![\w/.$-])((?:%s)_[a-z0-9]+(?:_[a-z0-9]+)*)(?![\w/-]|\.\w)"
                  % "|".join(PREFIXES))
# The ending of a CTest name, in backticks, after the whole name.
ENDING = re.compile(r"`(_[a-z0-9]+(?:_[a-z0-9]+)*)`")
FUNCTION = re.compile(r"\b(tst_[a-z0-9_]+)(?:::([a-z]\w*)|'s\s+`?([a-z][a-z0-9]*[A-Z]\w*))"
                      r"(`?\s*\(([^()]*)\))?")
QUOTED = re.compile(r'"([^"]+)"')
# A bare name in camel case: a lower-case start and a word inside that starts with a capital (not
# a unit such as kB); not a member named after a class (Class::member), a quoted text, a path or a
# file.
CAMEL = re.compile(r"(?<![\w/.:\"-])([a-z][a-z0-9]*[A-Z][a-z0-9]\w*)(?![\w/\"-]|\.\w)")
TABLE_ROW = re.compile(r"^\s*\|(.*)\|\s*$")

# Words in camel case that name no code of this tree or of Qt's public headers: prose, and Qt's
# private code that the benchmarks' findings trace.
PROSE = {"libFuzzer", "ensureSize"}

CPP = {".cpp", ".h", ".hpp", ".cc", ".c"}
HASH = {".sh", ".cmake", ".py"}


def ctest_names(build_dir, ctest):
    try:
        listed = subprocess.run([ctest, "--show-only=json-v1"], cwd=build_dir, check=True,
                                capture_output=True, text=True)
        names = {test["name"] for test in json.loads(listed.stdout)["tests"]}
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError) as error:
        sys.exit(f"cannot read the list of tests from {ctest} in {build_dir}: {error}")
    # The list must be this suite's: it holds this very check.
    if "docs_test_names" not in names:
        sys.exit(f"{ctest} in {build_dir} lists no docs_test_names, so not this suite's tests; "
                 f"it listed {len(names)}: {sorted(names)}")
    return names


def source_files(source_dir):
    for folder, subfolders, files in os.walk(source_dir):
        # The build trees (which may hold whole Debian roots) and Git's files hold no sources.
        if Path(folder) == source_dir:
            subfolders[:] = [s for s in subfolders if s not in ("build", ".git")]
        subfolders.sort()
        for name in sorted(files):
            yield Path(folder) / name


def kind(path):
    if path.suffix in CPP:
        return "cpp"
    if path.suffix == ".py":
        return "py"
    if path.suffix in HASH or path.name == "CMakeLists.txt":
        return "hash"
    if path.suffix == "":
        try:
            with path.open("rb") as file:
                first = file.readline(200)
        except OSError:
            return None
        if first.startswith(b"#!"):
            return "py" if b"python" in first else "hash"
    return None


def cpp_parts(text):
    """Splits C++ into comments and code: ([(line, comment)], the code with comments and strings
    blanked to spaces, offsets kept, [string literals, adjacent ones joined])."""
    comments, code, strings = [], [], []
    i, line, n = 0, 1, len(text)
    joining = False
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            comments.append((line, text[i + 2:end]))
            code.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end
            comments.append((line, text[i + 2:end]))
            line += text.count("\n", i, end)
            code.append(re.sub(r"[^\n]", " ", text[i:end + 2]))
            i = end + 2
        elif c == '"' or (c == "R" and text.startswith('R"', i) and not text[i - 1:i].isalnum()):
            if c == "R":
                delimiter = text[i + 2:text.find("(", i)]
                close = ")" + delimiter + '"'
                start = text.find("(", i) + 1
                end = text.find(close, start)
                value, after = text[start:end], end + len(close)
            else:
                j, chars = i + 1, []
                while j < n and text[j] != '"':
                    if text[j] == "\\" and j + 1 < n:
                        chars.append(text[j + 1] if text[j + 1] in '"\\\'' else text[j:j + 2])
                        j += 2
                    else:
                        chars.append(text[j])
                        j += 1
                value, after = "".join(chars), j + 1
            if joining:
                strings[-1] += value
            else:
                strings.append(value)
            line += text.count("\n", i, after)
            code.append(re.sub(r"[^\n]", " ", text[i:after]))
            i = after
            # Adjacent literals are one string.
            rest = re.match(r"\s*", text[i:]).group(0)
            joining = text.startswith('"', i + len(rest))
            continue
        elif c == "'":
            end = i + 1
            while end < n and text[end] != "'":
                end += 2 if text[end] == "\\" else 1
            code.append(" " * (end + 1 - i))
            i = end + 1
        else:
            if c == "\n":
                line += 1
            code.append(c)
            i += 1
        joining = False
    return comments, "".join(code), strings


def hash_comments(text):
    """The # comments of shell, CMake and make, with their lines. A # opens one after a blank
    outside quotes, which are followed across lines, and always as a line's first character
    other than a blank: a quote misread elsewhere (a here-document's apostrophe) cannot hide
    whole comment lines."""
    comments, code = [], []
    quote = None
    for number, line in enumerate(text.splitlines(), 1):
        if number == 1 and line.startswith("#!"):
            continue
        if line.lstrip().startswith("#"):
            comments.append((number, line.lstrip()[1:]))
            continue
        kept = []
        for i, c in enumerate(line):
            if quote:
                if c == quote and (quote == "'" or line[i - 1:i] != "\\"):
                    quote = None
            elif c in "'\"" and line[i - 1:i] != "\\":
                quote = c
            elif c == "#" and (i == 0 or line[i - 1] in " \t;(") and line[i + 1:i + 2] != "{":
                comments.append((number, line[i + 1:]))
                break
            kept.append(c)
        code.append("".join(kept))
    return comments, "\n".join(code)


def python_parts(text):
    comments, names = [], []
    for token in tokenize.generate_tokens(io.StringIO(text).readline):
        if token.type == tokenize.COMMENT:
            comments.append((token.start[0], token.string[1:]))
        elif token.type == tokenize.NAME:
            names.append(token.string)
    tree = ast.parse(text)
    for node in [tree] + [n for n in ast.walk(tree)
                          if isinstance(n, (ast.FunctionDef, ast.ClassDef))]:
        if node.body and isinstance(node.body[0], ast.Expr) and \
                isinstance(node.body[0].value, ast.Constant) and \
                isinstance(node.body[0].value.value, str):
            comments.append((node.body[0].lineno, node.body[0].value.value))
    return comments, " ".join(names)


def slots(source):
    """The test functions of a Qt Test suite's source: its private slots."""
    found = set()
    for section in re.finditer(r"private\s+slots\s*:(.*?)(?=\b(?:public|protected|private)\b"
                               r"[^:]*:|\n};)", source, re.S):
        found.update(re.findall(r"\bvoid\s+(\w+)\s*\(", section.group(1)))
    return found


def body(code, function):
    """The body of FUNCTION's definition in CODE (comments and strings blanked), as a span."""
    match = re.search(r"\bvoid\s+(?:\w+::)?%s\s*\(\s*\)\s*(?:const\s*)?\{" % re.escape(function),
                      code)
    if not match:
        return None
    depth, i = 1, match.end()
    while depth and i < len(code):
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        i += 1
    return match.end(), i


def row_names(source, function):
    """The names of the rows that FUNCTION_data adds, in order."""
    _, code, _ = cpp_parts(source)
    span = body(code, function + "_data")
    if span is None:
        return []
    # The blanked code keeps the offsets: the body's own text holds the rows' names.
    text = source[span[0]:span[1]]
    rows = []
    for call in re.finditer(r"QTest::(?:newRow|addRow)\(\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+)", text):
        rows.append("".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", call.group(1))))
    return rows


class Suites:
    def __init__(self, source_dir):
        self.sources = {}
        for path in sorted((source_dir / "tests").rglob("tst_*.cpp")):
            self.sources.setdefault(path.stem, path.read_text(encoding="utf-8"))
        self.functions = {suite: slots(text) for suite, text in self.sources.items()}
        self.strings = {suite: set(cpp_parts(text)[2]) for suite, text in self.sources.items()}
        if not any(self.functions.values()):
            sys.exit(f"found no Qt Test functions in {len(self.sources)} suites under "
                     f"{source_dir / 'tests'}: {sorted(self.sources)}")
        self.all_functions = set().union(*self.functions.values())


def truncation_of(cell, rows):
    cell = cell.strip().strip("`").strip('"').rstrip(".…").strip()
    return any(row == cell or (row.startswith(cell) and not row[len(cell)].isalnum())
               for row in rows)


class Checker:
    def __init__(self, source_dir, known, suites, identifiers, qt_headers):
        self.source_dir, self.known, self.suites = source_dir, known, suites
        self.identifiers, self.qt_headers = identifiers, qt_headers
        self.missing, self.cited, self.unknown_camel = [], 0, {}

    def check(self, where, line, text):
        """Checks the names in TEXT, which starts at LINE of the file WHERE."""
        def at(offset):
            return f"{where}:{line + text.count(chr(10), 0, offset)}"

        names = []
        for match in FUNCTION.finditer(text):
            self.cited += 1
            self.function(at(match.start()), match.group(1), match.group(2) or match.group(3),
                          QUOTED.findall(match.group(5) or ""))
        for match in NAME.finditer(text):
            # A suite's name before its function is checked with the function.
            if FUNCTION.match(text, match.start()):
                continue
            self.cited += 1
            names.append((match.start(), match.group(1)))
            if match.group(1) not in self.known:
                self.missing.append(f"{at(match.start())}: {match.group(1)}: no such CTest test")
        for match in ENDING.finditer(text):
            before = [name for start, name in names if start < match.start()]
            self.cited += 1
            whole = before[-1] if before else ""
            stems = [whole[:i] for i in range(len(whole)) if whole[i] == "_"]
            if not any(stem + match.group(1) in self.known for stem in stems):
                self.missing.append(f"{at(match.start())}: {match.group(1)}: the ending of no "
                                    f"CTest test named with {whole or 'nothing before it'}")
        for match in CAMEL.finditer(text):
            word = match.group(1)
            if text.startswith("::", match.end()) or word in PROSE:
                continue
            if word in self.suites.all_functions:
                self.cited += 1
            elif word.rstrip("_") not in self.identifiers:
                self.unknown_camel.setdefault(word, []).append(at(match.start()))
        self.tables(where, line, text)

    def function(self, where, suite, function, quoted):
        self.tested(where, suite, function)
        source = self.suites.sources.get(suite)
        if source is not None:
            self.missing.extend(f'{where}: {suite}::{function}: no row or message "{text}"'
                                for text in quoted if text not in self.suites.strings[suite])

    def tested(self, where, suite, function):
        if suite not in self.suites.sources:
            self.missing.append(f"{where}: {suite}::{function}: no tests/**/{suite}.cpp")
            return False
        if function not in self.suites.functions[suite]:
            self.missing.append(f"{where}: {suite}::{function}: no such test function")
            return False
        return True

    def tables(self, where, line, text):
        lines = text.splitlines()
        i = 0
        while i < len(lines):
            header = TABLE_ROW.match(lines[i])
            first = header and header.group(1).split("|")[0]
            named = first and FUNCTION.search(first)
            if not (named and re.search(r"\brows?\b", first[named.end():])):
                i += 1
                continue
            suite, function = named.group(1), named.group(2) or named.group(3)
            rows = row_names(self.suites.sources.get(suite, ""), function)
            if not rows:
                self.missing.append(f"{where}:{line + i}: {suite}::{function}: no rows to "
                                    f"match the table's")
            i += 1
            while i < len(lines) and TABLE_ROW.match(lines[i]):
                cell = TABLE_ROW.match(lines[i]).group(1).split("|")[0]
                if not set(cell.strip()) <= set("-: "):
                    self.cited += 1
                    if rows and not truncation_of(cell, rows):
                        self.missing.append(f'{where}:{line + i}: {suite}::{function}: no row '
                                            f'that starts "{cell.strip()}"')
                i += 1

    def settle_camel_case(self):
        """A camel-case word that is no test function and no name of this tree's code may still
        be Qt's; what is neither is a test that does not exist."""
        left = set(self.unknown_camel)
        for folder in self.qt_headers:
            if not left:
                break
            for path in Path(folder).rglob("*.h"):
                try:
                    left -= set(re.findall(r"[a-z][a-z0-9]*[A-Z]\w*", path.read_text(
                        encoding="utf-8", errors="replace"))) & left
                except OSError:
                    continue
        for word in sorted(left):
            for where in self.unknown_camel[word]:
                self.missing.append(f"{where}: {word}: no such test function, nor any name in "
                                    f"the code or Qt's headers")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source_dir, build_dir, ctest = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    # Qt's include folders nest; each is read once.
    qt_headers = [folder for folder in sys.argv[4:]
                  if not any(Path(folder).is_relative_to(other) and folder != other
                             for other in sys.argv[4:])]
    suites = Suites(source_dir)

    docs = [source_dir / "README.md", source_dir / "docs/velmora.1"]
    docs += sorted(source_dir.glob("docs/*.md")) + sorted(source_dir.glob("docs/releases/**/*.md"))
    docs += sorted(source_dir.glob("bench/*.md"))
    texts, identifiers = [], set()
    for doc in docs:
        text = doc.read_text(encoding="utf-8")
        if doc.suffix == ".1":
            # roff's font changes run into the words they mark.
            text = re.sub(r"\\f[A-Z]", " ", text)
        texts.append((doc, [(1, text)]))
    defined = set()
    for path in source_files(source_dir):
        language = kind(path)
        if language is None:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        if language == "cpp":
            comments, code, _ = cpp_parts(text)
        elif language == "py":
            comments, code = python_parts(text)
        else:
            comments, code = hash_comments(text)
        identifiers.update(re.findall(r"[A-Za-z_]\w*", code))
        texts.append((path, comments))
        if path.name == "CMakeLists.txt" or path.suffix == ".cmake":
            defined.update(re.findall(r"\badd_test\(\s*NAME\s+([A-Za-z0-9_]+)", code))
            defined.update(re.findall(
                r"\bvelmora_add_(?:test|test_run|e2e|scenario)\(\s*([A-Za-z0-9_]+)", code))

    known = ctest_names(build_dir, ctest) | defined
    checker = Checker(source_dir, known, suites, identifiers, qt_headers)
    for path, parts in texts:
        where = path.relative_to(source_dir)
        for line, text in parts:
            checker.check(where, line, text)
    checker.settle_camel_case()

    read = f"{len(docs)} documents and the comments of {len(texts) - len(docs)} files"
    if checker.missing:
        print("Tests named that do not exist:")
        print("\n".join(f"  {line}" for line in sorted(set(checker.missing))))
        return 1
    if checker.cited == 0:
        print(f"no test named in {read}: the reading of names is broken")
        return 1
    print(f"all {checker.cited} names of tests in {read} exist "
          f"({len(known)} CTest tests, {len(suites.all_functions)} test functions)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
