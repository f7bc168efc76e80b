#!/usr/bin/env python3
"""Groups the C++ sources of each target into unity batches (cmake/VeltraneUnity.cmake).

A batch is one translation unit that includes several sources, so that the headers, the
precompiled header's fixed cost and the templates they share are compiled once per batch instead
of once per source. Sources written as separate translation units may not share one, however:
two files that define the same name at namespace scope (a `struct Case` in an anonymous namespace,
a `static` helper, a `const` table), a file whose `using namespace` or `#define` would reach the
next one, or a name one file declares that another uses from elsewhere. This script reads each
source (comments, strings and preprocessor lines aside), notes what it declares at namespace scope,
which names it uses and which using-directives it opens, and puts into one batch only sources that
cannot meet.

    unity-batches.py group MANIFEST OUTPUT
    unity-batches.py check TARGET FOLDER REGROUP_STAMP STAMP

group (at configuration): MANIFEST holds one target a line, "name<TAB>batch folder<TAB>batch
size<TAB>source;source;...<TAB>include folder;..."; OUTPUT gets one line per batch of two
sources or more, "name<TAB>batch file<TAB>source;source;...", and each folder its batch files,
their record (batches.txt) and the include folders (includes.txt). Batch files are written only when their text changes, so that a batch compiled
before is not compiled again, and name their sources by relative paths, so that two clones of the
tree get the same text (and the compiler cache's hits).

check (before a target's batches compile, when one of its sources changed): its batches are read
again; sources that now meet are moved to other batches of the target, or, when no batch takes one,
REGROUP_STAMP is touched (the next build configures again) and the check fails. Then STAMP is
touched.
"""

import os
import re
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
    "reinterpret_cast", "const_cast", "dynamic_cast", "typeid",
}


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
INCLUDE = re.compile(r'#\s*include\s*"([^"]+)"')


def strip(text):
    """The text without comments, string and character literals, and preprocessor lines; also
    the macros it defines (and does not undefine again)."""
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
                included.append(found.group(1))
            return "\n"
        return " "

    code = LEXEMES.sub(replace, INDENTED_DIRECTIVE.sub("#", text))
    return code, [m for m in defined if m not in undefined], included


class Source:
    """What one file defines at namespace scope, the names it spells, the using-directives it
    opens, the namespaces it opens inside others, the macros it leaves defined and the headers
    it includes by quoted name."""

    def __init__(self, path):
        self.path = path
        try:
            with open(path, encoding="utf-8", errors="replace") as handle:
                text = handle.read()
        except OSError:
            text = ""
        code, self.macros, self.includes = strip(text)
        self.tokens = TOKEN.findall(code)
        self.used = set(IDENT.findall(code)) - KEYWORDS
        # (scope, name) -> signatures: None for a type or a variable, "(T1, T2)" for a function,
        # "alias ..." or "using ..." for what may be declared again as it stands.
        self.defined = {}
        self.directives = set()
        # Namespaces opened inside another (scope, name): one can hide a namespace of that name
        # further out from the code of another file.
        self.namespaces = set()
        self.alone = False
        self.scan()
        # What the file declares itself; a using-declaration names what exists already.
        self.names = set(
            name
            for (_, name), signatures in self.defined.items()
            if not all(sig and sig.startswith("using ") for sig in signatures)
        )

    def define(self, scope, name, signature=None):
        key = (scope, name)
        self.defined.setdefault(key, set()).add(signature)

    def scan(self):
        # The open braces at namespace level: ("ns", name), ("anon", ""), ("extern", "") or
        # ("enum", "") (an unscoped enumeration, whose enumerators join the scope). Inside a class,
        # a function or an initializer only the braces count (skipped, by depth).
        stack = []
        skipped = 0
        continues = False
        statement = []
        previous = ""
        scope = ""
        for t in self.tokens:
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
                    if kind != "enum":
                        statement = []
                continue
            if t == "}":
                if stack:
                    stack.pop()
                scope = "::".join(name for k, name in stack if k == "ns")
                statement = []
                continue
            if t == ";":
                self.end_statement(statement, scope)
                statement = []
                continue
            statement.append(t)
        if stack or skipped:
            # Braces the scan could not pair (a macro that opens one): trust nothing.
            self.alone = True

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
                if outer:
                    self.namespaces.add((outer, name))
                outer = outer + "::" + name if outer else name
            stack.append(("ns", "::".join(names)) if names else ("anon", ""))
            return "ns"
        if s[:1] == ["extern"] and s[1:] in ([], ['""']):
            stack.append(("extern", ""))
            return "ns"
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
                self.declare_variable(head[head.index("{}") + 1:], scope)
                return
            names = []
            for j, t in enumerate(rest):
                if t in (":", "=", "(", "<", "::"):
                    if t == "::":
                        # A class of another scope, defined here (a specialization of std::hash).
                        return
                    break
                if IDENT.fullmatch(t) and t not in ("final", "alignas", "class", "struct"):
                    names.append(t)
            if body and names:
                self.define(scope, names[0])
            elif not body and len(names) >= 2:
                # "struct X x;": a variable.
                self.define(scope, names[-1])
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
                if k >= 1 and head[k - 1] == "::" or name in KEYWORDS:
                    # A member or a function of another namespace defined out of line, or
                    # decltype(...) and the like.
                    return True
                if not body:
                    # A function declared, or a variable made by "Type name(arguments);": the
                    # two cannot be told apart here, so the name is taken as a variable's.
                    self.define(scope, name)
                    return True
                close = self.matching(head, j)
                self.define(scope, name, self.parameter_types(head[j + 1: close]))
                return True
        self.declare_variable(head, scope)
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

    def declare_variable(self, head, scope):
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
            self.define(scope, last)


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


SOURCES = {}


def source(path):
    """The scan of a file, read once."""
    if path not in SOURCES:
        SOURCES[path] = Source(path)
    return SOURCES[path]


class Unit:
    """A source with the headers of the tree it includes by quoted name (found beside the file
    that includes them or in the target's own include folders), which join the batch with it."""

    def __init__(self, path, include_dirs):
        self.path = path
        self.own = source(path)
        self.headers = []
        pending = [path]
        seen = {path}
        while pending:
            current = pending.pop()
            for name in source(current).includes:
                for folder in [os.path.dirname(current)] + include_dirs:
                    candidate = os.path.normpath(os.path.join(folder, name))
                    if os.path.isfile(candidate):
                        if candidate not in seen:
                            seen.add(candidate)
                            self.headers.append(candidate)
                            pending.append(candidate)
                        break
        parts = [self.own] + [source(h) for h in self.headers]
        self.header_set = set(self.headers)
        self.alone = any(part.alone for part in parts)
        self.directives = set().union(*(part.directives for part in parts))
        self.namespaces = set().union(*(part.namespaces for part in parts))
        # (scope, name) -> [(origin, signatures)]: a header both include defines its names once.
        self.defined = {}
        for origin, part in zip([path] + self.headers, parts):
            for key, signatures in part.defined.items():
                self.defined.setdefault(key, []).append((origin, signatures))
        self.macros = {}
        for origin, part in zip([path] + self.headers, parts):
            for macro in part.macros:
                self.macros.setdefault(macro, set()).add(origin)


def clash(sa, sb):
    """Whether two definitions of one name at one scope make a translation unit fail."""
    # An alias or a using-declaration may be repeated as it stands; functions overload each other
    # when a call cannot match both; anything else twice is a redefinition.
    if None in sa or None in sb:
        return True
    if all(s.startswith(("alias ", "using ")) for s in sa | sb):
        return not (sa == sb and len(sa) == 1)
    if any(s.startswith(("alias ", "using ")) for s in sa | sb):
        return True
    return not all(overloads(x, y) for x in sa for y in sb)


def conflict(a, b):
    if a.alone or b.alone:
        return True
    # A using-directive reaches the files after it: two files may share a batch when one's
    # directives include the other's, the one with more coming later (see ordered).
    if not (a.directives <= b.directives or b.directives <= a.directives):
        return True
    for key in a.defined.keys() & b.defined.keys():
        for origin_a, sa in a.defined[key]:
            for origin_b, sb in b.defined[key]:
                if origin_a == origin_b:
                    continue
                if origin_a in b.header_set or origin_b in a.header_set:
                    # One of them is a header both include: its names come once.
                    continue
                if clash(sa, sb):
                    return True
    # A name one declares (itself or in a header the other does not include) that the other uses
    # (itself or in such a header) without declaring it: the other takes it from elsewhere, and
    # the two could meet in a lookup.
    only_a = [source(h) for h in a.headers if h not in b.header_set]
    only_b = [source(h) for h in b.headers if h not in a.header_set]
    names_a = a.own.names.union(*(h.names for h in only_a))
    names_b = b.own.names.union(*(h.names for h in only_b))
    used_a = a.own.used.union(*(h.used for h in only_a))
    used_b = b.own.used.union(*(h.used for h in only_b))
    if (names_a & (used_b - names_b)) or (names_b & (used_a - names_a)):
        return True
    # A namespace one opens inside another that the other names without opening it there.
    if any(n in used_b for (_, n) in a.namespaces - b.namespaces):
        return True
    if any(n in used_a for (_, n) in b.namespaces - a.namespaces):
        return True
    # A macro one defines that the other spells, unless both have it from one header.
    for macro, origins in a.macros.items():
        if (macro in used_b or macro in b.macros) and not origins & b.macros.get(macro, set()):
            return True
    for macro, origins in b.macros.items():
        if macro in used_a and not origins & a.macros.get(macro, set()):
            return True
    return False


def ordered(batch):
    """The files with fewer using-directives first: each later one opens the earlier ones'."""
    return sorted(batch, key=lambda unit: len(unit.directives))


def batches_of(paths, size, previous, include_dirs):
    """Batches of at most size sources that do not meet. The batches of the configuration before
    (previous) stay as they were as far as they still can, so that adding or changing a file
    compiles few batches again; the sources left go, in name order, to the first batch that takes
    them, or to a new one."""
    sources = {path: Unit(path, include_dirs) for path in paths}
    batches = []
    placed = set()
    for batch in previous:
        members = []
        for path in batch:
            if (path in sources and path not in placed and len(members) < size
                    and not any(conflict(sources[path], sources[o]) for o in members)):
                members.append(path)
                placed.add(path)
        if members:
            batches.append(members)
    for path in sorted(set(paths) - placed):
        for members in batches:
            if len(members) < size and not any(
                    conflict(sources[path], sources[o]) for o in members):
                members.append(path)
                break
        else:
            batches.append([path])
    return [[s.path for s in ordered([sources[p] for p in members])] for members in batches]


def regrouped(batches, include_dirs):
    """The same sources in as many batches, none of whose sources meet, or None. Sources keep
    their batch while they can; the others go to the smallest batch that takes them."""
    sources = {}
    for batch in batches:
        for path in batch:
            sources[path] = Unit(path, include_dirs)
    kept = []
    moving = []
    for batch in batches:
        members = []
        for path in batch:
            if any(conflict(sources[path], sources[other]) for other in members):
                moving.append(path)
            else:
                members.append(path)
        kept.append(members)
    for path in moving:
        fits = [m for m in kept if not any(conflict(sources[path], sources[o]) for o in m)]
        if not fits:
            return None
        min(fits, key=len).append(path)
    return [[s.path for s in ordered([sources[p] for p in members])] for members in kept]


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


def write_batches(name, folder, batches):
    """Writes the batch files of a target and its record, batches.txt in its folder."""
    record = ""
    for number, batch in enumerate(batches):
        batch_file = os.path.join(folder, "unity_%d.cpp" % number)
        text = "// One translation unit of %s (cmake/VeltraneUnity.cmake); generated.\n" % name
        for path in batch:
            text += '#include "%s"\n' % os.path.relpath(path, folder)
        write_if_changed(batch_file, text)
        record += "%s\t%s\n" % (batch_file, ";".join(batch))
    write_if_changed(os.path.join(folder, "batches.txt"), record)


def read_batches(folder):
    batches = []
    with open(os.path.join(folder, "batches.txt"), encoding="utf-8") as handle:
        for line in handle:
            batch_file, sources = line.rstrip("\n").split("\t")
            batches.append(sources.split(";"))
    return batches


def group(manifest, output):
    lines = []
    with open(manifest, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, size, sources, includes = line.split("\t")
            paths = [p for p in sources.split(";") if p]
            include_dirs = [d for d in includes.split(";") if d]
            try:
                previous = read_batches(folder)
            except OSError:
                previous = []
            batches = [b for b in batches_of(paths, int(size), previous, include_dirs)
                       if len(b) >= 2]
            if not batches:
                continue
            write_batches(name, folder, batches)
            write_if_changed(os.path.join(folder, "includes.txt"), "\n".join(include_dirs) + "\n")
            for number, batch in enumerate(batches):
                batch_file = os.path.join(folder, "unity_%d.cpp" % number)
                lines.append("%s\t%s\t%s" % (name, batch_file, ";".join(batch)))
    write_if_changed(output, "\n".join(lines) + ("\n" if lines else ""))


def check(name, folder, regroup_stamp, stamp):
    batches = read_batches(folder)
    with open(os.path.join(folder, "includes.txt"), encoding="utf-8") as handle:
        include_dirs = [line.strip() for line in handle if line.strip()]
    again = regrouped(batches, include_dirs)
    if again is None:
        with open(regroup_stamp, "a", encoding="utf-8"):
            os.utime(regroup_stamp)
        sys.stderr.write(
            "The sources of %s changed so that its unity batches must be made again "
            "(cmake/VeltraneUnity.cmake): build again, CMake configures first.\n" % name)
        return 1
    write_batches(name, folder, again)
    with open(stamp, "a", encoding="utf-8"):
        os.utime(stamp)
    return 0


def main():
    if sys.argv[1] == "group":
        group(sys.argv[2], sys.argv[3])
        return 0
    if sys.argv[1] == "check":
        return check(*sys.argv[2:6])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
