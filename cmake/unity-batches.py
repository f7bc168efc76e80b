#!/usr/bin/env python3
"""Groups the C++ sources of each target into unity batches (cmake/VeltraneUnity.cmake).

A batch is one translation unit that includes several sources (CMake's UNITY_BUILD, mode GROUP:
this script only chooses each source's UNITY_GROUP), so that the headers, the precompiled
header's fixed cost and the templates they share are compiled once per batch instead of once per
source. Sources written as separate translation units may not share one, however: two files that
define the same name at namespace scope (a `struct Case` in an anonymous namespace, a `static`
helper, a `const` table), a name one file declares that could be found, hiding or overloading
another, by a lookup in the other file, a `using namespace` or a macro of one (its own, a header's
of the tree or a system header's) reaching the next one. This script reads each source and the
headers of the tree it includes (comments, strings and preprocessor lines aside), notes what they
declare at namespace scope and where, which names they spell (and with which qualifier) and which
using-directives they open, asks the compiler which macros the system headers they include
define, and puts into one batch only sources that cannot meet.

    unity-batches.py group MANIFEST OUTPUT
    unity-batches.py verify OUTPUT STAMP DEPFILE CONFIGURE_STAMP
    unity-batches.py alone BUILD_DIR [--jobs N]

group (at configuration): MANIFEST's lines are "setting<TAB>name<TAB>value" (the compiler, its
implicit include folders, the definitions system headers are read with, the source and build
folders, the precompiled headers' list) and "target<TAB>name<TAB>batch size<TAB>source;...<TAB>
include folder;..." (the target's include folders with those its links bring). OUTPUT gets one
line per batch, "name<TAB>group<TAB>source;source;..." in the order the batch includes them, and
OUTPUT.files the files the grouping read. What each file gave is kept (OUTPUT.cache) with its
modification time and size, so a configuration reads again only the files that changed; the
batches of the configuration before stay as they were as far as they still can, so that adding or
changing a file compiles few batches again.

verify (before any batch compiles, again whenever a file the grouping read changed, which DEPFILE
lists for the build tool): the batches of OUTPUT are checked against the files as they are now. If
two sources of a batch now meet, CONFIGURE_STAMP is touched (the next build configures again and
groups anew) and the build stops with the sources named; else STAMP is touched.

alone (a check run after a build): compiles every source of every batch on its own with
-fsyntax-only, from the batch's own command in BUILD_DIR/compile_commands.json, so that a source
that compiles only thanks to what its batch brought (a missing include, a using-directive) is
found. The first source of a batch is compiled as alone by the batch itself and is not compiled
again. $CCACHE_PREFIX, when set, runs each compilation (the machine's compile slots).
"""

import concurrent.futures
import hashlib
import json
import os
import pickle
import re
import shlex
import subprocess
import sys

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|::|->|\d[\w.']*|\S")
KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete", "do",
    "double", "else", "enum", "explicit", "extern", "false", "final", "float", "for", "friend",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr",
    "operator", "override", "private", "protected", "public", "return", "short", "signed",
    "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "while", "requires", "concept", "co_await", "co_return",
    "reinterpret_cast", "const_cast", "dynamic_cast", "typeid", "__attribute__",
}
# Bumped when what a scan records changes: a cache of another version is dropped.
SCAN_VERSION = 4

LEXEMES = re.compile(
    r"(?P<plain>[^\"'/#R]+)"
    r"""|(?P<raw>\bR"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)")"""
    r"|(?P<line>//[^\n]*)"
    r"|(?P<block>/\*.*?\*/)"
    r'|(?P<string>"(?:\\.|[^"\\\n])*")'
    r"|(?P<char>(?<![0-9A-Fa-f])'(?:\\.|[^'\\\n])+')"
    r"|(?P<directive>^[ \t]*\#(?:[^\n]*\\\n)*[^\n]*)",
    re.DOTALL | re.MULTILINE,
)
INDENTED_DIRECTIVE = re.compile(r"^[ \t]+#", re.MULTILINE)
DEFINE = re.compile(r"#\s*define\s+([A-Za-z_]\w*)")
UNDEF = re.compile(r"#\s*undef\s+([A-Za-z_]\w*)")
INCLUDE = re.compile(r'#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def strip(text):
    """The text without comments, string and character literals, and preprocessor lines; also
    the macros it defines (and does not undefine again) and what it includes, as (name, angled)."""
    defined = []
    undefined = set()
    included = []

    def replace(match):
        kind = match.lastgroup
        if kind == "plain":
            return match.group(0)
        if kind in ("raw", "string", "char"):
            return ' "" '
        if kind == "directive":
            directive = match.group(0).strip()
            found = DEFINE.match(directive)
            if found:
                defined.append(found.group(1))
            found = UNDEF.match(directive)
            if found:
                undefined.add(found.group(1))
            found = INCLUDE.match(directive)
            if found:
                if found.group(1):
                    included.append((found.group(1), False))
                else:
                    included.append((found.group(2), True))
            return "\n"
        return " "

    code = LEXEMES.sub(replace, INDENTED_DIRECTIVE.sub("#", text))
    return code, [m for m in defined if m not in undefined], included


def within(scope, outer):
    """Whether code at scope sees the names declared at outer (outer encloses it or is it)."""
    return outer == "" or scope == outer or scope.startswith(outer + "::")


class Source:
    """What one file declares at namespace scope and where, the names it spells (unqualified with
    the scopes they are spelled in, qualified with their qualifier), the using-directives it opens,
    the namespaces it opens inside others, the macros it leaves defined and what it includes."""

    def __init__(self, path):
        self.path = path
        try:
            with open(path, encoding="utf-8", errors="replace") as handle:
                text = handle.read()
        except OSError:
            text = ""
        code, self.macros, self.includes = strip(text)
        tokens = TOKEN.findall(code)
        self.spelled = set(IDENT.findall(code)) - KEYWORDS
        # (scope, name) -> signatures: None for a type or a variable, "(T1, T2)" for a function,
        # "alias ..." or "using ..." for what may be declared again as it stands.
        self.defined = {}
        self.directives = set()
        # Namespaces opened inside another (scope, name): one can hide a namespace of that name
        # further out from the code of another file.
        self.namespaces = set()
        # name -> the namespace scopes it is spelled in without a qualifier; (qualifier, name)
        # for the names spelled after "qualifier::" ("" for a leading "::").
        self.unqualified = {}
        self.qualified = set()
        # Every namespace scope the file has code in.
        self.scopes = set()
        self.local = set()
        self.in_anonymous = False
        self.alone = False
        # Whether every statement at namespace scope is an explicit instantiation or a macro
        # (a file split out for its instantiations, which a batch would join again).
        self.expansions = 0
        self.others = 0
        self.scan(tokens)
        self.instantiations_only = self.expansions > 0 and self.others == 0
        # name -> {scope: signatures}, and the names a lookup could meet.
        self.by_name = {}
        for (scope, name), signatures in self.defined.items():
            self.by_name.setdefault(name, {})[scope] = signatures
        self.local = frozenset(self.local)
        self.declared_names = frozenset(self.by_name)
        self.looked_up = frozenset(set(self.unqualified) | set(n for _, n in self.qualified)
                                   | self.declared_names)
        self.spelled = frozenset(self.spelled)

    def define(self, scope, name, signature=None, statement=()):
        key = (scope, name)
        self.defined.setdefault(key, set()).add(signature)
        # Internal linkage (an anonymous namespace, static): never the entity a header declares.
        if self.in_anonymous or "static" in statement:
            self.local.add(key)

    def note_use(self, tokens, j, scope):
        t = tokens[j]
        before = tokens[j - 1] if j else ""
        if before in (".", "->"):
            return
        if before == "::":
            qualifier = tokens[j - 2] if j >= 2 else ""
            if not IDENT.fullmatch(qualifier) or qualifier in KEYWORDS:
                if qualifier in (">", ")"):
                    # A template's or decltype's member: its qualifier is not known here.
                    self.unqualified.setdefault(t, set()).add(scope)
                    return
                qualifier = ""
            self.qualified.add((qualifier, t))
            return
        self.unqualified.setdefault(t, set()).add(scope)

    def scan(self, tokens):
        # The open braces at namespace level: ("ns", name), ("anon", ""), ("extern", "") or
        # ("enum", "") (an unscoped enumeration, whose enumerators join the scope). Inside a class,
        # a function or an initializer only the braces count (skipped, by depth).
        stack = []
        skipped = 0
        continues = False
        statement = []
        previous = ""
        scope = ""
        for j, t in enumerate(tokens):
            if IDENT.fullmatch(t) and t not in KEYWORDS:
                self.note_use(tokens, j, scope)
                self.scopes.add(scope)
            if skipped:
                if t == "{":
                    skipped += 1
                elif t == "}":
                    skipped -= 1
                    if not skipped:
                        # After a class body or an initializer the statement goes on to its
                        # ";"; after a function body it has ended.
                        if continues:
                            statement.append("{}")
                        else:
                            statement = []
                continue
            if stack and stack[-1][0] == "enum":
                if t == "}":
                    stack.pop()
                    statement.append("{}")
                elif previous in ("{", ",") and IDENT.fullmatch(t):
                    self.define(scope, t)
                previous = t
                continue
            if t == "{":
                previous = t
                kind = self.open_brace(statement, scope, stack)
                if kind == "skip" or kind == "continues":
                    skipped = 1
                    continues = kind == "continues"
                else:
                    scope = "::".join(name for k, name in stack if k == "ns")
                    self.in_anonymous = any(k == "anon" for k, _ in stack)
                    if kind != "enum":
                        statement = []
                continue
            if t == "}":
                # A statement the brace ends without a ";" (a macro's expansion).
                self.count(statement)
                if stack:
                    stack.pop()
                scope = "::".join(name for k, name in stack if k == "ns")
                self.in_anonymous = any(k == "anon" for k, _ in stack)
                statement = []
                continue
            if t == ";":
                self.end_statement(statement, scope)
                statement = []
                continue
            statement.append(t)
        self.count(statement)
        if stack or skipped:
            # Braces the scan could not pair (a macro that opens one): trust nothing.
            self.alone = True

    def count(self, statement):
        """Counts a statement for instantiations_only."""
        if not statement:
            return
        if statement[0] == "template" and statement[1:2] != ["<"]:
            self.expansions += 1
        elif (re.fullmatch(r"[A-Z][A-Z0-9_]*", statement[0]) and statement[1:2] == ["("]
              and "{}" not in statement):
            self.expansions += 1
        else:
            self.others += 1

    def open_brace(self, statement, scope, stack):
        """What the brace opens: "ns" (pushed), "enum" (pushed), "skip" (a function body) or
        "continues" (a class body or an initializer, after which the statement goes on)."""
        s = statement
        if s[:1] == ["inline"]:
            s = s[1:]
        if s[:1] == ["namespace"]:
            names = [t for t in s[1:] if t != "::"]
            outer = scope
            for name in names:
                self.namespaces.add((outer, name))
                outer = outer + "::" + name if outer else name
            stack.append(("ns", "::".join(names)) if names else ("anon", ""))
            return "ns"
        if s[:1] == ["extern"] and s[1:] in ([], ['""']):
            stack.append(("extern", ""))
            return "ns"
        self.others += 1
        head = self.specifiers_removed(s)
        if head[:1] == ["enum"] and head[1:2] not in (["class"], ["struct"]) and "=" not in head:
            stack.append(("enum", ""))
            self.declare(s, scope, body=True)
            return "enum"
        function = self.declare(s, scope, body=True)
        return "skip" if function else "continues"

    def end_statement(self, s, scope):
        if not s:
            return
        self.count(s)
        if s[0] == "namespace" and "=" in s:
            # namespace fs = std::filesystem; may be repeated as it stands.
            self.define(scope, s[1], "alias " + " ".join(s[3:]))
            return
        if s[0] == "using":
            if s[1:2] == ["namespace"]:
                self.directives.add((scope, "".join(s[2:])))
            elif s[2:3] == ["="]:
                self.define(scope, s[1], "alias " + " ".join(s[3:]))
            else:
                names = [t for t in s[1:] if IDENT.fullmatch(t) and t != "typename"]
                if names:
                    self.define(scope, names[-1], "using " + " ".join(s[1:]))
            return
        if s[0] == "typedef":
            names = [t for t in s if IDENT.fullmatch(t)]
            if names:
                self.define(scope, names[-1], "alias " + " ".join(s[1:-1]))
            return
        if s[0] in ("extern", "friend", "static_assert"):
            return
        if s[0] == "template" and s[1:2] != ["<"]:
            # An explicit instantiation.
            return
        self.declare(s, scope, body=False)

    @staticmethod
    def specifiers_removed(s):
        out = []
        j = 0
        while j < len(s):
            t = s[j]
            if t == "[" and s[j + 1: j + 2] == ["["]:
                k = j + 2
                while k + 1 < len(s) and not (s[k] == "]" and s[k + 1] == "]"):
                    k += 1
                j = k + 2
                continue
            if t == "__attribute__" and s[j + 1: j + 2] == ["("]:
                depth = 0
                k = j + 1
                while k < len(s):
                    depth += {"(": 1, ")": -1}.get(s[k], 0)
                    if depth == 0:
                        break
                    k += 1
                j = k + 1
                continue
            if t in ("static", "inline", "constexpr", "consteval", "constinit", "thread_local",
                     "extern"):
                j += 1
                continue
            out.append(t)
            j += 1
        return out

    def declare(self, s, scope, body):
        """Notes the name a namespace-scope statement defines, if any."""
        # template <...> heads.
        while s[:1] == ["template"] and s[1:2] == ["<"]:
            depth = 0
            j = 1
            while j < len(s):
                if s[j] == "<":
                    depth += 1
                elif s[j] == ">":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            s = s[j + 1:]
        head = self.specifiers_removed(s)
        if not head:
            return
        if re.fullmatch(r"[A-Z][A-Z0-9_]*", head[0]) and head[1:2] == ["("]:
            # A macro at namespace scope. gMock's MATCHER and ACTION families define the name of
            # their first argument; TEST_F(...) { } and INSTANTIATE_TEST_SUITE_P(...) make names
            # from their arguments that a program holds once already.
            if re.fullmatch(r"(MATCHER|ACTION)(_P\d*)?", head[0]) and len(head) > 2:
                self.define(scope, head[2])
            return True
        if head[0] in ("class", "struct", "union", "enum"):
            rest = head[1:]
            if head[0] == "enum" and rest[:1] in (["class"], ["struct"]):
                rest = rest[1:]
            if "{}" in head:
                # struct X { ... } variable ...; the type was noted when its body opened.
                self.declare_variable(head[head.index("{}") + 1:], scope, s)
                return
            names = []
            for j, t in enumerate(rest):
                if t in (":", "=", "(", "<", "::"):
                    if t == "::":
                        # A class of another scope, defined here (a specialization of std::hash).
                        return
                    if t == "<" and names:
                        # A specialization of a template declared elsewhere: no new name.
                        return
                    break
                if IDENT.fullmatch(t) and t not in ("final", "alignas", "class", "struct"):
                    names.append(t)
            if body and names:
                self.define(scope, names[0], None, s)
            elif not body and len(names) >= 2:
                # "struct X x;": a variable.
                self.define(scope, names[-1], None, s)
            elif not body and names and head[0] != "enum":
                # "class X;": the class declared, defined elsewhere.
                self.define(scope, names[0], "class", s)
            return
        # A function: an identifier (or an operator) just before the first "(" that comes before
        # any "=".
        depth = 0
        for j, t in enumerate(head):
            if t == "<":
                depth += 1
            elif t == ">" and depth > 0:
                depth -= 1
            elif depth == 0 and t in ("=", "{}"):
                break
            elif depth == 0 and t == "(":
                k = j - 1
                while k >= 0 and not IDENT.fullmatch(head[k]):
                    k -= 1
                if k < 0:
                    return True
                if head[k] == "operator":
                    name = "operator" + "".join(head[k + 1: j])
                elif k == j - 1:
                    name = head[k]
                    if "operator" in head[max(0, k - 3): k]:
                        name = "operator" + "".join(head[head.index("operator") + 1: j])
                        k = head.index("operator")
                else:
                    return True
                if k >= 1 and head[k - 1] in ("::", "~") or name in KEYWORDS:
                    # A member or a function of another namespace defined out of line (a
                    # destructor among them), or decltype(...) and the like.
                    return True
                if not body:
                    # A function declared, or a variable made by "Type name(arguments);": the
                    # two cannot be told apart here ("?": a redefinition if defined twice, a
                    # function to lookups).
                    self.define(scope, name, "?", s)
                    return True
                close = self.matching(head, j)
                self.define(scope, name, self.parameter_types(head[j + 1: close]), s)
                return True
        self.declare_variable(head, scope, s)
        return False

    @staticmethod
    def parameter_types(tokens):
        """The parameter list without names and default arguments: two definitions of one name
        overload each other only when these differ."""
        parameters = [[]]
        depth = 0
        for t in tokens:
            if t in ("(", "<", "[", "{"):
                depth += 1
            elif t in (")", ">", "]", "}"):
                depth -= 1
            elif t == "," and depth == 0:
                parameters.append([])
                continue
            parameters[-1].append(t)
        types = []
        for parameter in parameters:
            depth = 0
            for k, t in enumerate(parameter):
                if t in ("(", "<", "[", "{"):
                    depth += 1
                elif t in (")", ">", "]", "}"):
                    depth -= 1
                elif t == "=" and depth == 0:
                    parameter = parameter[:k]
                    break
            else:
                k = None
            if (len(parameter) >= 2 and IDENT.fullmatch(parameter[-1])
                    and parameter[-1] not in KEYWORDS and parameter[-2] != "::"):
                parameter = parameter[:-1]
            # A default argument marks its parameter: overloads with one can meet in a call.
            types.append(" ".join(parameter) + (" =" if k is not None else ""))
        if types == [""]:
            types = []
        return "(" + ", ".join(types) + ")"

    @staticmethod
    def matching(tokens, open_index):
        depth = 0
        for k in range(open_index, len(tokens)):
            if tokens[k] == "(":
                depth += 1
            elif tokens[k] == ")":
                depth -= 1
                if depth == 0:
                    return k
        return len(tokens)

    def declare_variable(self, head, scope, statement=()):
        depth = 0
        last = None
        for j, t in enumerate(head):
            if t == "<":
                depth += 1
            elif t == ">" and depth > 0:
                depth -= 1
            elif depth == 0 and t in ("=", "[", "{}", ",", "("):
                break
            elif depth == 0 and IDENT.fullmatch(t) and t not in KEYWORDS:
                last = None if j >= 1 and head[j - 1] == "::" else t
        if last:
            self.define(scope, last, None, statement)


def overloads(x, y):
    """Whether two parameter lists ("(T1, T2 =)") overload each other safely: as many parameters,
    no default argument, and one place where both name a class (a type of the tree or a library,
    not a built-in one that converts to the other). Overloads of a shared name are common in tests
    (operator<< and PrintTo for each file's cases); others could meet in a call."""
    if x == y:
        return False
    px = split_parameters(x)
    py = split_parameters(y)
    if len(px) != len(py) or any(p.endswith(" =") for p in px + py):
        return False
    for tx, ty in zip(px, py):
        if tx != ty and class_type(tx) and class_type(ty):
            return True
    return False


def split_parameters(signature):
    inner = signature[1:-1]
    if not inner:
        return []
    parts = []
    depth = 0
    current = []
    for t in inner.split(" "):
        if t in ("(", "<", "[", "{"):
            depth += 1
        elif t in (")", ">", "]", "}"):
            depth -= 1
        if t.endswith(",") and depth == 0 and t != ",":
            current.append(t[:-1])
            parts.append(" ".join(current))
            current = []
            continue
        current.append(t)
    parts.append(" ".join(current))
    return parts


def class_type(parameter):
    return any(IDENT.fullmatch(t) and t not in KEYWORDS and t != "std" for t in parameter.split())


def is_function(signatures):
    return any(s is not None and s.startswith(("(", "?")) for s in signatures)


class Scans:
    """The scans of the files read, kept between configurations with each file's modification
    time and size; and the macros of system headers, asked of the compiler."""

    def __init__(self, cache_path, settings):
        self.cache_path = cache_path
        self.settings = settings
        self.files = {}
        self.system = {}
        self.baseline = None
        # source -> the files it reads (itself and the headers of the tree it includes), as the
        # last grouping or check found them.
        self.closures = {}
        self.read = set()
        self.changed = False
        self.exists = {}
        self.candidates = {}
        try:
            with open(cache_path, "rb") as handle:
                stored = pickle.load(handle)
            if stored.get("version") == (SCAN_VERSION, script_stamp()):
                self.files = stored["files"]
                self.closures = stored.get("closures", {})
                if stored.get("settings") == settings:
                    self.system = stored["system"]
                    self.baseline = stored.get("baseline")
        except (OSError, EOFError, pickle.UnpicklingError, KeyError, AttributeError):
            pass

    def source(self, path):
        if path in self.read:
            return self.files[path][1]
        self.read.add(path)
        try:
            status = os.stat(path)
            stamp = (status.st_mtime_ns, status.st_size)
        except OSError:
            stamp = None
        entry = self.files.get(path)
        if entry is None or entry[0] != stamp:
            entry = (stamp, Source(path))
            self.files[path] = entry
            self.changed = True
        return entry[1]

    def candidate(self, folder, name):
        """The file name names in folder, or None."""
        key = (folder, name)
        if key not in self.candidates:
            path = os.path.normpath(os.path.join(folder, name))
            self.candidates[key] = path if self.isfile(path) else None
        return self.candidates[key]

    def unchanged(self, path):
        """Whether the file is as the cache last read it."""
        entry = self.files.get(path)
        try:
            status = os.stat(path)
            return entry is not None and entry[0] == (status.st_mtime_ns, status.st_size)
        except OSError:
            return entry is not None and entry[0] is None

    def isfile(self, path):
        if path not in self.exists:
            self.exists[path] = os.path.isfile(path)
        return self.exists[path]

    def save(self):
        if not self.changed:
            return
        temporary = self.cache_path + ".new"
        with open(temporary, "wb") as handle:
            pickle.dump({"version": (SCAN_VERSION, script_stamp()), "settings": self.settings,
                         "files": self.files, "system": self.system,
                         "baseline": self.baseline, "closures": self.closures},
                        handle, protocol=pickle.HIGHEST_PROTOCOL)
        os.replace(temporary, self.cache_path)

    def preprocess(self, headers):
        """The macros the headers define (name -> the file that defines it), from the compiler's
        preprocessor with the configuration's include folders and definitions, and the files it
        read with their modification times."""
        command = [self.settings["compiler"], "-std=c++20", "-E", "-dD", "-x", "c++", "-w"]
        command += ["-D" + d for d in self.settings["definitions"]]
        command += ["-I" + d for d in self.settings["include_folders"]]
        command.append("-")
        text = "".join("#include <%s>\n" % h for h in headers)
        result = subprocess.run(command, input=text, capture_output=True, text=True,
                                errors="replace")
        macros = {}
        files = {}
        current = ""
        for line in result.stdout.splitlines():
            if line.startswith("# "):
                parts = line.split('"')
                if len(parts) >= 2:
                    current = parts[1]
                    if current.startswith("/") and current not in files:
                        try:
                            files[current] = os.stat(current).st_mtime_ns
                        except OSError:
                            files[current] = None
                continue
            if line.startswith("#define "):
                name = IDENT.match(line, 8)
                if name:
                    macros[name.group(0)] = current
            elif line.startswith("#undef "):
                name = IDENT.match(line, 7)
                if name:
                    macros.pop(name.group(0), None)
        return macros, files

    @staticmethod
    def fresh(files):
        for path, stamp in files.items():
            try:
                if os.stat(path).st_mtime_ns != stamp:
                    return False
            except OSError:
                if stamp is not None:
                    return False
        return True

    def system_macros(self, headers):
        """Each system header's macros (name -> defining file), leaving out those of the
        precompiled headers, which every source has before its first line. The standard library's
        own headers are left out too: what they define beyond reserved names is the C library's
        (EOF, errno, SIGINT), which no file of the tree declares."""
        if self.baseline is None or not self.fresh(self.baseline[1]):
            self.baseline = self.preprocess(self.settings["pch"])
            self.changed = True
        base_macros, base_files = self.baseline

        def needed(header):
            if "." not in header and "/" not in header:
                return False
            for folder in self.settings["include_folders"]:
                candidate = os.path.normpath(os.path.join(folder, header))
                if self.isfile(candidate):
                    return candidate not in base_files
            return True

        asked = [h for h in headers if needed(h)]
        missing = [h for h in asked if h not in self.system or not self.fresh(self.system[h][1])]
        if missing:
            self.changed = True
            workers = max(1, len(os.sched_getaffinity(0)))
            with concurrent.futures.ThreadPoolExecutor(workers) as pool:
                for header, found in zip(missing, pool.map(lambda h: self.preprocess([h]),
                                                            missing)):
                    self.system[header] = found
        found = {h: {} for h in headers}
        for h in asked:
            found[h] = {name: origin for name, origin in self.system[h][0].items()
                        if base_macros.get(name) != origin}
        return found


def script_stamp():
    with open(__file__, "rb") as handle:
        return hashlib.sha1(handle.read()).hexdigest()


class Includes:
    """Where the includes of the tree's files lead, for one list of include folders: each file's
    headers of the tree (found beside the file that includes them or in the folders) and the names
    of the system headers it includes, and the closure of both, computed once per file."""

    def __init__(self, include_dirs, scans, tree_roots):
        self.include_dirs = include_dirs
        self.scans = scans
        self.roots = tuple(root + os.sep for root in tree_roots)
        self.directs = {}
        self.found = {}

    def find(self, folder, name, angled):
        key = (folder, name, angled)
        if key not in self.found:
            result = None
            for base in self.include_dirs if angled else [folder] + self.include_dirs:
                result = self.scans.candidate(base, name)
                if result:
                    break
            self.found[key] = result
        return self.found[key]

    def direct(self, path):
        """The headers of the tree path includes and the names of the system headers."""
        if path not in self.directs:
            headers = []
            system = set()
            folder = os.path.dirname(path)
            for name, angled in self.scans.source(path).includes:
                found = self.find(folder, name, angled)
                if found and found.startswith(self.roots):
                    headers.append(found)
                else:
                    # A system header, or one no folder holds (a generated header not made
                    # yet): asked of the compiler by name.
                    system.add(name)
            self.directs[path] = (headers, system)
        return self.directs[path]

    def closure(self, path):
        """The headers of the tree path reaches (in the order first met) and the system headers."""
        order = []
        seen = {path}
        system = set()
        pending = [path]
        while pending:
            headers, names = self.direct(pending.pop())
            system |= names
            for header in headers:
                if header not in seen:
                    seen.add(header)
                    order.append(header)
                    pending.append(header)
        return order, frozenset(system)


class Unit:
    """A source with what it brings into a batch: the headers of the tree it includes and the
    system headers it includes, each part kept with the file it comes from (so that what two
    sources have from one header counts once)."""

    def __init__(self, path, includes, scans):
        self.path = path
        self.headers, self.system_headers = includes.closure(path)
        self.header_set = frozenset(self.headers)
        self.parts = [(path, scans.source(path))] + [(h, scans.source(h)) for h in self.headers]
        sources = [part for _, part in self.parts]
        self.alone = any(part.alone for part in sources) or sources[0].instantiations_only
        self.directives = set().union(*(part.directives for part in sources))
        self.namespaces = set().union(*(part.namespaces for part in sources))
        self.system_macros = {}
        self.spelled_cache = None

    def names_entity(self, name, signatures):
        """Whether every declaration of name in this source and its headers is at the scope the
        using-declarations (signatures) name, so that they name the entity this source means."""
        def target_of(signature):
            path = [t for t in signature.split()[1:] if t != "::"]
            return "::".join(path[:-1])

        def same(scope, target):
            return scope == target or scope.endswith("::" + target)

        targets = set(target_of(s) for s in signatures)
        if len(targets) != 1:
            return False
        target = targets.pop()
        found = False
        for _, part in self.parts:
            for scope, theirs in part.by_name.get(name, {}).items():
                found = True
                if all(t and t.startswith("using ") for t in theirs):
                    if not all(same(target_of(t), target) for t in theirs):
                        return False
                elif not same(scope, target):
                    return False
        return found

    def shared_scopes(self, name, common):
        """The scopes at which the headers of common declare name."""
        found = set()
        for origin, part in self.parts:
            if origin in common and name in part.by_name:
                found |= part.by_name[name].keys()
        return found

    def spelled(self):
        """Every name this source and its headers spell."""
        if self.spelled_cache is None:
            self.spelled_cache = frozenset().union(*(part.spelled for _, part in self.parts))
        return self.spelled_cache

    def own_parts(self, common):
        return [(origin, part) for origin, part in self.parts
                if origin == self.path or origin not in common]

    def macros(self, common):
        """macro -> the files that define it, of this source's own parts and of the system headers
        (those both sources include define theirs for both)."""
        found = {}
        for origin, part in self.own_parts(common):
            for macro in part.macros:
                found.setdefault(macro, set()).add(origin)
        return found

    def macro_origins(self, macro):
        origins = set(o for o, part in self.parts if macro in part.macros)
        for macros in self.system_macros.values():
            if macro in macros:
                origins.add(macros[macro])
        return origins


def clash(sa, sb):
    """Whether two definitions of one name at one scope make a translation unit fail."""
    # A class may be declared again and defined once; an alias or a using-declaration may be
    # repeated as it stands; functions overload each other when a call cannot match both; anything
    # else twice is a redefinition.
    if sa | sb <= {"class", None} and (None not in sa or None not in sb):
        return False
    if None in sa or None in sb or "?" in sa or "?" in sb or "class" in sa | sb:
        return True
    if all(s.startswith(("alias ", "using ")) for s in sa | sb):
        return not (sa == sb and len(sa) == 1)
    if any(s.startswith(("alias ", "using ")) for s in sa | sb):
        return True
    return not all(overloads(x, y) for x in sa for y in sb)


def reaches(a, b, common):
    """Whether a declaration of a (itself or a header b does not include) can be found by a lookup
    in b's code (itself or a header a does not include) and mean something else there: a name of
    one scope defined twice; a function b calls by that name (unqualified, where
    argument-dependent lookup also finds it, or by its namespace); a name b spells where a's
    declaration would hide what b means; an operator whose operands are no types of a's own; a
    namespace a opens inside another that b names. A declaration of an entity a header both
    include declares too is that entity (unless a's has internal linkage)."""
    parts_a = [part for _, part in a.own_parts(common)]
    parts_b = [part for _, part in b.own_parts(common)]
    names_a = frozenset().union(*(part.declared_names for part in parts_a))
    looked_up = frozenset().union(*(part.looked_up for part in parts_b))
    operators = set(n for n in names_a if n.startswith("operator"))
    scopes_b = None
    nominated = set(ns.split("::")[-1] for (_, ns) in b.directives)
    for name in (names_a & looked_up) | operators:
        mine = {}
        local = set()
        for part in parts_a:
            for scope, signatures in part.by_name.get(name, {}).items():
                mine.setdefault(scope, set()).update(signatures)
                if (scope, name) in part.local:
                    local.add(scope)
        theirs = {}
        for part in parts_b:
            for scope, signatures in part.by_name.get(name, {}).items():
                theirs.setdefault(scope, set()).update(signatures)
        shared = a.shared_scopes(name, common)
        uses = set()
        for part in parts_b:
            uses |= part.unqualified.get(name, set())
        for scope, signatures in mine.items():
            if scope in theirs:
                if clash(signatures, theirs[scope]):
                    return True
                continue
            if scope in shared:
                if scope not in local:
                    continue
                if is_function(signatures):
                    return True
                # A type or variable of internal linkage beside the header's: a redefinition,
                # which the compiler reports.
                continue
            last = scope.rsplit("::", 1)[-1]
            function = is_function(signatures)
            if function and any((last, name) in part.qualified
                                or (scope == "" and ("", name) in part.qualified)
                                for part in parts_b):
                return True
            if name.startswith("operator"):
                operands = set(IDENT.findall(" ".join(s or "" for s in signatures)))
                if operands & names_a:
                    continue
                if scopes_b is None:
                    scopes_b = set().union(*(part.scopes for part in parts_b))
                if any(within(s, scope) for s in scopes_b):
                    return True
                continue
            if not uses:
                continue
            if function or last in nominated:
                return True
            if all(sig and sig.startswith("using ") for sig in signatures) and \
                    b.names_entity(name, signatures):
                # A using-declaration of the one entity of that name b knows: b's uses mean it.
                continue
            for use in uses:
                if not within(use, scope):
                    continue
                # b's own declaration of the name, nearer to its use, hides a's.
                if not any(within(use, other) and other != scope and within(other, scope)
                           for other in theirs):
                    return True
    # A namespace opened at the global scope hides nothing.
    for outer, name in a.namespaces - b.namespaces:
        if not outer:
            continue
        for part in parts_b:
            if any(within(use, outer) for use in part.unqualified.get(name, ())):
                return True
    return False


def conflict(a, b):
    if a.alone or b.alone:
        return True
    # A using-directive reaches the files after it: two files may share a batch when one's
    # directives include the other's, the one with more coming later (see ordered).
    if not (a.directives <= b.directives or b.directives <= a.directives):
        return True
    common = a.header_set & b.header_set
    if reaches(a, b, common) or reaches(b, a, common):
        return True
    # A macro one defines that the other spells (itself or in any header it includes, which the
    # batch may read after the macro), unless both have it from one file: the macros of the
    # tree's files only one includes, and those of the system headers only one includes.
    for x, y in ((a, b), (b, a)):
        names = set(x.macros(common))
        for header in x.system_headers - y.system_headers:
            names |= x.system_macros[header].keys()
        for macro in names & y.spelled():
            if not x.macro_origins(macro) & y.macro_origins(macro):
                return True
    return False


def ordered(batch):
    """The files with fewer using-directives first: each later one opens the earlier ones'."""
    return sorted(batch, key=lambda unit: (len(unit.directives), unit.path))


class Meetings:
    """conflict() of each pair of units, computed once."""

    def __init__(self, units):
        self.units = units
        self.known = {}

    def __call__(self, x, y):
        key = (x, y) if x < y else (y, x)
        if key not in self.known:
            self.known[key] = conflict(self.units[x], self.units[y])
        return self.known[key]


def batches_of(units, size, previous):
    """Batches of at most size sources that do not meet. The batches of the configuration before
    (previous) stay as they were as far as they still can; the sources left go, in name order, to
    the first batch that takes them, or to a new one."""
    meet = Meetings(units)
    batches = []
    placed = set()
    for batch in previous:
        members = []
        for path in batch:
            if (path in units and path not in placed and len(members) < size
                    and not any(meet(path, o) for o in members)):
                members.append(path)
                placed.add(path)
        if members:
            batches.append(members)
    for path in sorted(set(units) - placed):
        if units[path].alone:
            batches.append([path])
            continue
        for members in batches:
            if len(members) < size and not any(meet(path, o) for o in members):
                members.append(path)
                break
        else:
            batches.append([path])
    return [[u.path for u in ordered([units[p] for p in members])] for members in batches]


def read_output(output):
    """target -> [(group, [source, ...])] of an earlier grouping."""
    found = {}
    try:
        with open(output, encoding="utf-8") as handle:
            for line in handle:
                name, group_name, sources = line.rstrip("\n").split("\t")
                found.setdefault(name, []).append((group_name, sources.split(";")))
    except (OSError, ValueError):
        pass
    return found


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as handle:
        handle.write(text)


def read_manifest(manifest):
    settings = {"definitions": [], "include_folders": [], "pch": [], "roots": []}
    targets = []
    with open(manifest, encoding="utf-8") as handle:
        for line in handle:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "setting":
                key, value = fields[1], fields[2]
                if key == "compiler":
                    settings[key] = value
                else:
                    settings[key] = [v for v in value.split(";") if v]
            elif fields[0] == "target":
                name, size, sources, includes = fields[1:5]
                targets.append((name, int(size), [p for p in sources.split(";") if p],
                                [d for d in includes.split(";") if d]))
    folders = []
    for _, _, _, includes in targets:
        for folder in includes:
            if folder not in folders:
                folders.append(folder)
    settings["include_folders"] = folders + [
        f for f in settings["include_folders"] if f not in folders]
    return settings, targets


def units_of(targets, scans, roots):
    units = {}
    resolvers = {}
    for name, size, paths, includes in targets:
        key = tuple(includes)
        if key not in resolvers:
            resolvers[key] = Includes(includes, scans, roots)
        units[name] = {p: Unit(p, resolvers[key], scans) for p in paths}
    headers = set()
    for by_path in units.values():
        for unit in by_path.values():
            headers |= unit.system_headers
    macros_of = scans.system_macros(sorted(headers))
    for by_path in units.values():
        for path, unit in by_path.items():
            unit.system_macros = {h: macros_of[h] for h in unit.system_headers}
            closure = frozenset([path] + unit.headers)
            if scans.closures.get(path) != closure:
                scans.closures[path] = closure
                scans.changed = True
    return units


def group(manifest, output):
    settings, targets = read_manifest(manifest)
    scans = Scans(output + ".cache", {k: v for k, v in settings.items() if k != "roots"})
    roots = settings["roots"]
    units = units_of(targets, scans, roots)
    previous = read_output(output)
    lines = []
    for name, size, paths, includes in targets:
        earlier = [sources for _, sources in previous.get(name, [])]
        batches = [b for b in batches_of(units[name], size, earlier) if len(b) >= 2]
        # Group names stay with the batch they named before, so that its unity file keeps its
        # name (and its object) while the batch holds what it held.
        names = {tuple(sorted(s)): g for g, s in previous.get(name, [])}
        used = set()
        numbered = []
        for batch in batches:
            group_name = names.get(tuple(sorted(batch)))
            if group_name:
                used.add(group_name)
            numbered.append(group_name)
        number = 0
        for index, batch in enumerate(batches):
            if numbered[index] is None:
                while "b%d" % number in used:
                    number += 1
                numbered[index] = "b%d" % number
                used.add(numbered[index])
            lines.append("%s\t%s\t%s" % (name, numbered[index], ";".join(batch)))
    write_if_changed(output, "\n".join(lines) + ("\n" if lines else ""))
    write_if_changed(output + ".files", "\n".join(sorted(scans.read)) + "\n")
    scans.save()
    return 0


def verify(output, stamp, depfile, configure_stamp):
    """Checks again the batches that hold a source whose files changed since they were read."""
    manifest = os.path.join(os.path.dirname(output), "manifest.txt")
    settings, targets = read_manifest(manifest)
    scans = Scans(output + ".cache", {k: v for k, v in settings.items() if k != "roots"})
    batches = read_output(output)
    changed = set()
    for files in scans.closures.values():
        changed |= files
    changed = set(f for f in changed if not scans.unchanged(f))
    checked = []
    for name, size, _, includes in targets:
        again = [(g, sources) for g, sources in batches.get(name, [])
                 if any(p not in scans.closures or scans.closures[p] & changed for p in sources)]
        checked.append((name, size, again, includes))
    units = units_of([(name, size, [p for _, s in again for p in s], includes)
                      for name, size, again, includes in checked], scans, settings["roots"])
    met = []
    for name, _, again, _ in checked:
        for group_name, sources in again:
            for i, x in enumerate(sources):
                for y in sources[i + 1:]:
                    if conflict(units[name][x], units[name][y]):
                        met.append((name, group_name, x, y))
    read = set()
    for name, _, _, _ in targets:
        for _, sources in batches.get(name, []):
            for path in sources:
                read |= scans.closures.get(path, {path})
    with open(depfile, "w", encoding="utf-8") as handle:
        handle.write(stamp.replace(" ", "\\ ") + ":")
        for path in sorted(read):
            handle.write(" \\\n  " + path.replace(" ", "\\ "))
        handle.write("\n")
    scans.save()
    if met:
        with open(configure_stamp, "a", encoding="utf-8"):
            os.utime(configure_stamp)
        for name, group_name, x, y in met:
            sys.stderr.write("unity batch %s of %s: %s and %s now meet\n" % (group_name, name, x, y))
        sys.stderr.write("The unity batches must be grouped again (cmake/VeltraneUnity.cmake): "
                         "build again, CMake configures first.\n")
        return 1
    with open(stamp, "a", encoding="utf-8"):
        os.utime(stamp)
    return 0


def alone(build_dir, jobs):
    """Compiles every source of every batch but the first on its own with -fsyntax-only."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as handle:
        database = json.load(handle)
    checks = []
    for entry in database:
        path = entry["file"]
        if not re.search(r"/Unity/unity_[^/]*_cxx\.cxx$", path):
            continue
        with open(path, encoding="utf-8") as handle:
            sources = re.findall(r'^#include "([^"]+)"', handle.read(), re.MULTILINE)
        arguments = shlex.split(entry["command"])
        # The compiler's own command: no launcher, no output, no dependency file.
        while arguments and not re.search(r"(^|/)(c\+\+|g\+\+|clang\+\+)[-0-9.]*$",
                                          arguments[0]):
            arguments.pop(0)
        command = []
        skip = 0
        for argument in arguments:
            if skip:
                skip -= 1
                continue
            if argument in ("-o", "-MF", "-MT", "-MQ"):
                skip = 1
                continue
            if argument in ("-MD", "-MMD", "-c") or argument == path:
                continue
            command.append(argument)
        for source in sources[1:]:
            checks.append((entry["directory"], command + ["-fsyntax-only", source], source))
    prefix = shlex.split(os.environ.get("CCACHE_PREFIX", ""))

    def run(check):
        directory, command, source = check
        result = subprocess.run(prefix + command, cwd=directory, capture_output=True, text=True,
                                errors="replace")
        return source, result.returncode, result.stderr

    failed = []
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for source, status, errors in pool.map(run, checks):
            if status != 0:
                failed.append(source)
                sys.stderr.write("%s does not compile on its own:\n%s\n" % (source, errors))
    print("%d sources of unity batches compiled on their own, %d failed"
          % (len(checks), len(failed)))
    return 1 if failed else 0


# The rules' own cases: (name, {file: text}, [(source, source, whether they may share a batch)]).
# "sys/" is a folder of system headers outside the tree.
SELF_TEST_CASES = [
    ("helpers of different names", {
        "a.cpp": "namespace Kestavo { namespace { int Twice(int x) { return 2 * x; } } }\n",
        "b.cpp": "namespace Kestavo { namespace { int Thrice(int x) { return 3 * x; } } }\n",
    }, [("a.cpp", "b.cpp", True)]),
    ("one helper defined twice", {
        "a.cpp": "namespace Kestavo { namespace { int Half(int x) { return x / 2; } } }\n",
        "b.cpp": "namespace Kestavo { namespace { int Half(int x) { return x >> 1; } } }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("a function of an inner namespace hides the outer one", {
        "PathTools.h": "namespace Kestavo { bool IsSafe(const char* name); }\n",
        "a.cpp": "namespace Kestavo::Lib { bool IsSafe(const char* name) { return name; } }\n",
        "b.cpp": "#include \"PathTools.h\"\nnamespace Kestavo::Lib { bool Check() "
                 "{ return IsSafe(\"x\"); } }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("a type of an inner namespace hides the outer one", {
        "Size.h": "namespace Kestavo { struct Size { int w; }; }\n",
        "a.cpp": "namespace Kestavo::Lib { namespace { struct Size { double w; }; } }\n",
        "b.cpp": "#include \"Size.h\"\nnamespace Kestavo::Lib { int Width(Size s) "
                 "{ return s.w; } }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("an inline helper of a header the other does not include", {
        "Helper.h": "namespace Kestavo { inline int Scale(int x) { return x * 4; } }\n",
        "a.cpp": "#include \"Helper.h\"\nnamespace Kestavo { int A() { return Scale(1); } }\n",
        "b.cpp": "namespace Kestavo { namespace { int Scale(int x) { return x; } } "
                 "int B() { return Scale(2); } }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("the definition of what a shared header declares", {
        "Widget.h": "namespace Kestavo { class Widget { public: int Size() const; }; "
                    "int Count(const Widget& w); }\n",
        "a.cpp": "#include \"Widget.h\"\nnamespace Kestavo { int Count(const Widget& w) "
                 "{ return w.Size(); } }\n",
        "b.cpp": "#include \"Widget.h\"\nnamespace Kestavo { int Twice(const Widget& w) "
                 "{ return 2 * Count(w); } }\n",
    }, [("a.cpp", "b.cpp", True)]),
    ("a class declared ahead and defined in a header", {
        "Model.h": "namespace Kestavo { class Model { public: int mValue = 0; }; }\n",
        "View.h": "namespace Kestavo { class Model; int Show(const Model& m); }\n",
        "a.cpp": "#include \"Model.h\"\nnamespace Kestavo { int Get(const Model& m) "
                 "{ return m.mValue; } }\n",
        "b.cpp": "#include \"View.h\"\nnamespace Kestavo { int Again(const Model& m) "
                 "{ return Show(m); } }\n",
    }, [("a.cpp", "b.cpp", True)]),
    ("a using-declaration of the entity the other means", {
        "Widget.h": "namespace Kestavo::Lib { class Widget { public: int Size() const "
                    "{ return 1; } }; }\n",
        "a.cpp": "#include \"Widget.h\"\nnamespace Kestavo::App { using Lib::Widget; "
                 "int A(const Widget& w) { return w.Size(); } }\n",
        "b.cpp": "namespace Kestavo::Lib { class Widget; }\nnamespace Kestavo::App "
                 "{ int B(const Lib::Widget* w) { using Lib::Widget; const Widget* same = w; "
                 "return w == same; } }\n",
    }, [("a.cpp", "b.cpp", True)]),
    ("a using-declaration that hides what the other means", {
        "Size.h": "namespace Kestavo { struct Size { int w; }; }\n",
        "a.cpp": "namespace Kestavo::Other { struct Size { double w; }; }\n"
                 "namespace Kestavo::App { using Other::Size; }\n",
        "b.cpp": "#include \"Size.h\"\nnamespace Kestavo::App { int Width(Size s) "
                 "{ return s.w; } }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("a system header's macro", {
        "sys/xfake/Xlib.h": "#define None 0L\n#define Status int\n",
        "a.cpp": "#include <xfake/Xlib.h>\nlong Nothing() { return None; }\n",
        "b.cpp": "namespace Kestavo { enum class Mode { None, Some }; }\n",
        "c.cpp": "namespace Kestavo { int Other() { return 1; } }\n",
    }, [("a.cpp", "b.cpp", False), ("a.cpp", "c.cpp", True)]),
    ("a macro of the file itself", {
        "a.cpp": "#define TWICE(x) ((x) * 2)\nint A() { return TWICE(1); }\n",
        "b.cpp": "int TWICE(int x) { return x + x; }\n",
    }, [("a.cpp", "b.cpp", False)]),
    ("using-directives", {
        "a.cpp": "#include <string>\nusing namespace std::string_literals;\n"
                 "auto A() { return \"a\"s; }\n",
        "b.cpp": "#include <string>\nusing namespace std::string_literals;\n"
                 "auto B() { return \"b\"s; }\n",
        "c.cpp": "#include <chrono>\nusing namespace std::chrono_literals;\n"
                 "auto C() { return 1s; }\n",
        "d.cpp": "int D() { return 4; }\n",
    }, [("a.cpp", "b.cpp", True), ("a.cpp", "c.cpp", False), ("a.cpp", "d.cpp", True)]),
    ("a file of explicit instantiations", {
        "Table.h": "template <typename T> struct Table { T Get() const { return T(); } };\n"
                   "#define INSTANTIATE_TABLE(T) template struct Table<T>;\n",
        "a.cpp": "#include \"Table.h\"\nINSTANTIATE_TABLE(int)\ntemplate struct Table<long>;\n",
        "b.cpp": "int B() { return 2; }\n",
    }, [("a.cpp", "b.cpp", False)]),
]


def self_test():
    """Groups each case's files as one target and checks which share a batch."""
    import tempfile

    failures = 0
    compiler = os.environ.get("CXX", "c++")
    with tempfile.TemporaryDirectory() as folder:
        for number, (name, files, expected) in enumerate(SELF_TEST_CASES):
            case = os.path.join(folder, "case%d" % number)
            tree = os.path.join(case, "tree")
            for path, text in files.items():
                full = os.path.join(case if path.startswith("sys/") else tree, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as handle:
                    handle.write(text)
            sources = sorted(os.path.join(tree, p) for p in files if p.endswith(".cpp"))
            manifest = os.path.join(case, "manifest.txt")
            with open(manifest, "w", encoding="utf-8") as handle:
                handle.write("setting\tcompiler\t%s\n" % compiler)
                handle.write("setting\troots\t%s\n" % tree)
                handle.write("setting\tpch\tvector\n")
                handle.write("target\tcase\t8\t%s\t%s;%s\n" % (
                    ";".join(sources), tree, os.path.join(case, "sys")))
            output = os.path.join(case, "batches.txt")
            group(manifest, output)
            together = set()
            for batch in read_output(output).get("case", []):
                for x in batch[1]:
                    for y in batch[1]:
                        together.add((os.path.basename(x), os.path.basename(y)))
            for x, y, shared in expected:
                if ((x, y) in together) != shared:
                    failures += 1
                    print("FAILED: %s: %s and %s %s" % (
                        name, x, y, "should share a batch" if shared else "must stay apart"))
        # An edit of a header one source includes that makes the two meet: the check before the
        # build finds it and asks for another configuration.
        case = os.path.join(folder, "edit")
        tree = os.path.join(case, "tree")
        os.makedirs(tree)
        files = {
            "Helper.h": "namespace Kestavo { int Other(); }\n",
            "a.cpp": "#include \"Helper.h\"\nnamespace Kestavo { int A() { return Other(); } }\n",
            "b.cpp": "namespace Kestavo { namespace { int Scale(int x) { return x; } } "
                     "int B() { return Scale(2); } }\n",
        }
        for path, text in files.items():
            with open(os.path.join(tree, path), "w", encoding="utf-8") as handle:
                handle.write(text)
        manifest = os.path.join(case, "manifest.txt")
        with open(manifest, "w", encoding="utf-8") as handle:
            handle.write("setting\tcompiler\t%s\nsetting\troots\t%s\nsetting\tpch\tvector\n"
                         % (compiler, tree))
            handle.write("target\tcase\t8\t%s;%s\t%s\n" % (
                os.path.join(tree, "a.cpp"), os.path.join(tree, "b.cpp"), tree))
        output = os.path.join(case, "batches.txt")
        group(manifest, output)
        stamps = [os.path.join(case, n) for n in ("verify.stamp", "verify.d", "configure.stamp")]
        first = verify(output, *stamps)
        with open(os.path.join(tree, "Helper.h"), "a", encoding="utf-8") as handle:
            handle.write("namespace Kestavo { inline int Scale(int x) { return x * 4; } }\n")
        stderr = sys.stderr
        sys.stderr = open(os.devnull, "w", encoding="utf-8")
        try:
            second = verify(output, *stamps)
        finally:
            sys.stderr.close()
            sys.stderr = stderr
        if len(read_output(output).get("case", [])) != 1 or first != 0 or second != 1 \
                or not os.path.exists(stamps[2]):
            failures += 1
            print("FAILED: a header edit that makes two sources of a batch meet is not caught")
    print("%d cases of the unity batches' rules, %d failed" % (len(SELF_TEST_CASES) + 1, failures))
    return 1 if failures else 0


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "group" and len(sys.argv) == 4:
        return group(sys.argv[2], sys.argv[3])
    if command == "verify" and len(sys.argv) == 6:
        return verify(*sys.argv[2:6])
    if command == "self-test" and len(sys.argv) == 2:
        return self_test()
    if command == "alone" and len(sys.argv) in (3, 5):
        jobs = len(os.sched_getaffinity(0))
        if len(sys.argv) == 5 and sys.argv[3] == "--jobs":
            jobs = int(sys.argv[4])
        return alone(sys.argv[2], max(1, jobs))
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
