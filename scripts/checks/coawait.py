#!/usr/bin/env python3
"""Rejects the shape of code that GCC 12 miscompiles in coroutines.

GCC 12 destroys an aggregate temporary made inside a co_await expression twice: a lambda
that captures by value, or a braced aggregate, built in the awaited expression. A captured
shared_ptr then drops a reference nobody owns and its object is freed while still in use.
Constructors of ordinary classes are not affected, nor lambdas that capture only references
or `this`. The safe form is a named local:

    auto closed = engine::WaitUntil([self] { return self->m_IsClosed; });
    co_await closed;

This check fails on every co_await whose expression (up to the end of the statement or of
the enclosing parenthesis) holds a lambda with a capture other than `&name`, `&` or `this`,
or a braced temporary `Name{...}` (which may be an aggregate). See docs/tasks-and-lifetime.md.

usage: coawait.py ROOT [FILES...]   (no files: every C++ file under the source folders)
       coawait.py --self-test
"""
import os
import re
import sys

FOLDERS = ("engine", "client", "devserver", "app", "tools", "tests", "bench")
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def blank_comments_and_strings(text):
    """The text with comments, string and character literals replaced by spaces (newlines
    kept), so that offsets and line numbers stay as they were."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def awaited_expression(code, start):
    """From just after `co_await` to the end of its statement or enclosing bracket."""
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c == ";" and depth == 0:
            break
        i += 1
    return code[start:i]


LAMBDA = re.compile(r"(?<![\w\)\]>])\s*\[([^\[\]]*)\]\s*(?=[\(\{]|mutable\b|->|<)")
BRACED = re.compile(r"\b([A-Za-z_][\w:]*(?:<[^;{}()]*>)?)\s*\{")
SAFE_CAPTURE = re.compile(r"^(&\s*[A-Za-z_]\w*|&|this)$")
# Braced forms that are no temporaries: the body of a lambda or a control statement.
NOT_A_TEMPORARY = {"mutable", "noexcept", "return", "else", "do", "try"}


def problems_in(path, text):
    code = blank_comments_and_strings(text)
    found = []
    for m in re.finditer(r"\bco_await\b", code):
        if re.search(r"\boperator\s*$", code[max(0, m.start() - 20):m.start()]):
            continue
        expr = awaited_expression(code, m.end())
        line = code.count("\n", 0, m.start()) + 1
        for lam in LAMBDA.finditer(expr):
            captures = [c.strip() for c in lam.group(1).split(",") if c.strip()]
            unsafe = [c for c in captures if not SAFE_CAPTURE.match(c)]
            if unsafe:
                found.append(f"{path}:{line}: a lambda capturing {', '.join(unsafe)} by value inside co_await")
        for br in BRACED.finditer(expr):
            name = br.group(1)
            if name in NOT_A_TEMPORARY:
                continue
            found.append(f"{path}:{line}: a braced temporary {name}{{...}} inside co_await")
    return found


# Shapes the check must tell apart; run by --self-test (a ctest test), so that a change to
# the patterns cannot quietly make the check pass everything.
SELF_TEST = [
    ("co_await engine::WaitUntil([self] { return self->m_IsClosed; });", True),
    ("co_await WaitUntil([=]() { return done; }, std::move(token));", True),
    ("co_await Post(api, [request = std::move(r)] { return request; });", True),
    ("if (!co_await Step(Options{self, 2})) co_return;", True),
    ("auto reply = co_await Fetch<T>(path, [&request, this] { return request; });", False),
    ("co_await closed;", False),
    ("co_await engine::WaitUntil(std::move(finished));", False),
    ("auto x = co_await table[index];", False),
    ("co_await Delay(0.5f); auto later = [self] { return self; };", False),
    ("co_await OpenUIAsync<UIToastPopup>(kPagePath, nullptr, std::move(args)); // [self] {}", False),
    ("Awaiter operator co_await() const& { return {m_State, false}; }", False),
]


def self_test():
    failures = 0
    for code, dangerous in SELF_TEST:
        flagged = bool(problems_in("case", code))
        if flagged != dangerous:
            failures += 1
            print(f"coawait self-test: {'missed' if dangerous else 'wrongly flagged'}: {code}")
    print(f"coawait self-test: {len(SELF_TEST) - failures} of {len(SELF_TEST)} shapes told apart")
    return 1 if failures else 0


def source_files(root):
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if not d.startswith("build")]
            for name in filenames:
                if name.endswith(EXTENSIONS):
                    yield os.path.join(dirpath, name)


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 2:
        print(__doc__.strip().split("usage: ")[1], file=sys.stderr)
        return 2
    root = argv[1]
    files = [os.path.join(root, f) for f in argv[2:]] or sorted(source_files(root))
    problems = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            problems += problems_in(os.path.relpath(path, root), f.read())
    for p in problems:
        print("coawait: " + p)
    if problems:
        print(f"coawait: {len(problems)} awaited expression(s) build a temporary that GCC 12 destroys twice;"
              " build it in a named local first (docs/tasks-and-lifetime.md)")
        return 1
    print(f"coawait: {len(files)} files, no aggregate temporary inside co_await")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
