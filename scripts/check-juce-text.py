#!/usr/bin/env python3
"""Fails on a conversion of outside text to a JUCE string that does not go through the boundary.

JUCE 7 reads UTF-8 on trust: a juce::String made from bytes that are not UTF-8 (a preset's name
in the catalogue, a log line, a file name) makes JUCE read and write past its buffers later. Every
such text reaches JUCE through Kestavo::JuceKestavoLib::ToJuceString
(jucekestavolib/src/lookandfeel/JuceText.h), which replaces broken sequences with U+FFFD, and a
text editor's restriction through TextInputFilter (lookandfeel/TextInputFilter.h).

The check works on types, not on spelling: clang-query (Debian's clang-tools-14) reads every
translation unit of the build's compile_commands.json that can see JUCE, and refuses, in the
plug-in's and the libraries' sources (not tests/, fuzz/, bench/ nor tools/: tests make broken
strings on purpose, and the tools host a JUCE of their own) and outside the boundary file:

  - any call of a JUCE function or constructor that hands it a std::string, a std::string_view or
    a char pointer that is not a string literal (nor a constant initialised with one): every
    juce::String, StringRef, File, Identifier or var made from such a text, implicitly
    (label.setText(name)) or not, String's "<<" and "+" with such a text, fromUTF8 in all its
    forms (the two-argument one keeps invalid bytes) and CharPointer_UTF8;
  - JUCE's own input restriction (TextEditor::setInputRestrictions and
    LengthAndCharacterRestriction), which runs on pasted text unchecked.

The build's precompiled headers are GCC's: the check makes clang ones of the same headers in
BUILD/juce-text-check. It keeps each unit's findings under the digest of what the unit read (its
command and every file it includes, as the build's Ninja log lists them) in
~/.cache/veltrane/juce-text-check ($XDG_CACHE_HOME, or $VELTRANE_JUCE_TEXT_CACHE), so that a later
run of the same sources, in this checkout or another, reads again only the units that changed.

A site of ours that cannot call ToJuceString is allowed in scripts/juce-text-allowed.txt, one
"path: text # reason" a line (the text a piece of the refused line, the reason why it is our own
text). Usage:

  scripts/check-juce-text.py BUILD_FOLDER [--jobs N]   the tree, as the build compiles it
  scripts/check-juce-text.py --self-test [--jobs N]    the rules against planted lines of every
                                                       form they must and must not refuse
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

AREAS = ["basictools", "processor", "zuzevuveda", "jucekestavolib", "ziptool", "libsndfile",
         "corvenna"]
SKIPPED_FOLDERS = ["tests", "fuzz", "bench", "tools"]
BOUNDARY = "jucekestavolib/src/lookandfeel/JuceText.cpp"
CACHE_FOLDER = "juce-text-check"
# Part of every digest: bumped when the cache's meaning changes.
CACHE_VERSION = "1"

HINT = (
    "outside text reaches JUCE through ToJuceString (lookandfeel/JuceText.h), a text editor's "
    "restriction through TextInputFilter (lookandfeel/TextInputFilter.h); a site of ours that "
    "cannot may be listed in scripts/juce-text-allowed.txt with its reason"
)

CONVERSION = "JUCE takes a text that did not pass ToJuceString"
RESTRICTION = "JUCE's own input restriction on unchecked text"

# The matchers. A text is an argument bound to a parameter of char pointer, std::string or
# std::string_view type. Literals of ours pass: a string literal, a choice between two, a constant
# initialised with one, and JUCE's own text (a juce::String's toRawUTF8 or toUTF8); the check of
# a text's validity (CharPointer_UTF8::isValidString) takes any bytes.
QUERY = r"""
set output diag
set bind-root false
let stdText namedDecl(hasAnyName("::std::basic_string", "::std::basic_string_view"))
let textParam parmVarDecl(anyOf(hasType(pointerType(pointee(isAnyCharacter()))), hasType(hasCanonicalType(hasDeclaration(stdText))), hasType(hasCanonicalType(references(qualType(hasDeclaration(stdText)))))))
let literal ignoringParenImpCasts(anyOf(stringLiteral(), conditionalOperator(hasTrueExpression(ignoringParenImpCasts(stringLiteral())), hasFalseExpression(ignoringParenImpCasts(stringLiteral()))), declRefExpr(to(varDecl(anyOf(isConstexpr(), hasType(isConstQualified()), hasType(arrayType(hasElementType(isConstQualified())))), hasInitializer(ignoringParenImpCasts(stringLiteral()))))), cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName("toRawUTF8", "toUTF8"), ofClass(hasName("::juce::String")))))))
let ours allOf(unless(isExpansionInSystemHeader()), isExpansionInFileMatching("AREAS_PATTERN"), unless(isExpansionInFileMatching("SKIPPED_PATTERN")))
match invocation(ours, hasDeclaration(functionDecl(matchesName("^::juce::"), unless(hasName("::juce::CharPointer_UTF8::isValidString")))), forEachArgumentWithParam(expr(unless(literal)).bind("conversion"), textParam))
match expr(ours, anyOf(callExpr(callee(cxxMethodDecl(hasName("::juce::TextEditor::setInputRestrictions")))), cxxConstructExpr(hasDeclaration(cxxConstructorDecl(ofClass(hasName("::juce::TextEditor::LengthAndCharacterRestriction"))))))).bind("restriction")
"""
FINDING = re.compile(r'^(.+?):(\d+):(\d+): note: "(conversion|restriction)" binds here$')
MESSAGES = {"conversion": CONVERSION, "restriction": RESTRICTION}


def query_for():
    # A unity batch may spell its sources' paths through its own folder: the areas are found
    # anywhere in them.
    areas = "/(%s)/" % "|".join(AREAS)
    # clang-query takes the pattern's text as it stands, without escapes: a dot in brackets.
    skipped = "/(%s)/|%s$" % ("|".join(SKIPPED_FOLDERS), BOUNDARY.replace(".", "[.]"))
    return QUERY.replace("AREAS_PATTERN", areas).replace("SKIPPED_PATTERN", skipped)


def find_tool(name):
    for candidate in (name + "-14", name):
        path = shutil.which(candidate)
        if path:
            return path
    sys.exit("check-juce-text: %s not found (Debian's clang-tools-14; scripts/install-deps.sh "
             "installs it)" % name)


def clang_arguments(arguments):
    """The build's (GCC's) arguments as clang reads them for the syntax alone: no optimisation,
    debug or position-independence flags (they change what a precompiled header must match), no
    output, and GCC's warnings unknown to clang quiet."""
    kept = []
    index = 1
    while index < len(arguments):
        argument = arguments[index]
        index += 1
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            index += 1
        elif argument in ("-c", "-MD", "-MMD", "-Winvalid-pch", "-fPIC", "-fPIE", "-fpic",
                          "-fpie") or re.match(r"-[Og]", argument):
            continue
        else:
            kept.append(argument)
    return [find_tool("clang++")] + kept + ["-Wno-unknown-warning-option", "-Wno-everything"]


def entry_arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def entry_output(entry):
    """The object the build compiles the entry into, as Ninja names it."""
    arguments = entry_arguments(entry)
    if "-o" in arguments[:-1]:
        return arguments[arguments.index("-o") + 1]
    return entry.get("output", "")


class Units:
    """The translation units the check reads, with their clang commands."""

    def __init__(self, root, build, cache):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.cache = cache
        path = os.path.join(self.build, "compile_commands.json")
        if not os.path.exists(path):
            sys.exit("check-juce-text: no %s (configure the build first)" % path)
        with open(path, encoding="utf-8") as listing:
            self.entries = json.load(listing)
        self.headers = {}  # precompiled header text -> its compile entry
        self.made = {}  # precompiled header text -> its clang header

        for entry in self.entries:
            name = entry["file"]
            if name.endswith("cmake_pch.hxx.cxx"):
                self.headers[name[: -len(".cxx")]] = entry

    def product(self, entry):
        """Whether the unit is ours, outside the skipped folders, and can see JUCE."""
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(path, self.root)
        if relative.startswith(".."):
            return False
        parts = relative.replace(os.sep, "/").split("/")
        if parts[0] == os.path.relpath(self.build, self.root).split(os.sep)[0]:
            # A generated unity batch (CMake's, in a target's "Unity" folder): ours when it
            # gathers sources of our areas.
            if not any(part.lower() == "unity" for part in parts) or \
                    "juce" not in " ".join(entry_arguments(entry)):
                return False
            with open(path, encoding="utf-8", errors="replace") as batch:
                included = re.findall(r'#include "([^"]+)"', batch.read())
            return any(self.relative_source(os.path.dirname(path), source) for source in included)
        if parts[0] not in AREAS or any(part in SKIPPED_FOLDERS for part in parts):
            return False
        return "juce" in " ".join(entry_arguments(entry))

    def relative_source(self, folder, source):
        relative = os.path.relpath(os.path.realpath(os.path.join(folder, source)), self.root)
        parts = relative.replace(os.sep, "/").split("/")
        return parts[0] in AREAS and not any(part in SKIPPED_FOLDERS for part in parts)

    def clang_header(self, header, digests, dependencies):
        """(path, command, digest) of the clang precompiled header made from GCC's header text;
        the path names the command and the content of every file the header reads."""
        if header in self.made:
            return self.made[header]
        entry = self.headers[header]
        made = []
        skip = False
        for argument in clang_arguments(entry_arguments(entry))[1:]:
            if skip:
                skip = False
                continue
            if argument in ("-include", "-x"):
                skip = True
                continue
            if argument.endswith("cmake_pch.hxx.cxx"):
                continue
            made.append(argument)
        command = [find_tool("clang++")] + made + [
            "-Wno-pragma-system-header-outside-header", "-x", "c++-header", header]
        files = dependencies.get(entry_output(entry), [header])
        digest = digests.of(entry["directory"], files, CACHE_VERSION + " ".join(command))
        output = os.path.join(self.cache, "pch-%s.pch" % digest[:24])
        self.made[header] = (output, command + ["-o", output], digest)
        return self.made[header]

    def commands(self, digests, dependencies):
        """(unit path, directory, clang arguments, object, precompiled header or None) of every
        unit read."""
        units = []
        for entry in self.entries:
            if not self.product(entry):
                continue
            arguments = clang_arguments(entry_arguments(entry))
            header = None
            rewritten = []
            index = 0
            while index < len(arguments):
                argument = arguments[index]
                if argument == "-include" and arguments[index + 1] in self.headers:
                    header = self.clang_header(arguments[index + 1], digests, dependencies)
                    rewritten += ["-include-pch", header[0]]
                    index += 2
                    continue
                rewritten.append(argument)
                index += 1
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            units.append((path, entry["directory"], rewritten, entry_output(entry), header))
        return units


def ninja_dependencies(build):
    """Every object's included files as the build's last compile of it listed them (Ninja keeps
    them), by object path relative to the build folder; empty without Ninja."""
    ninja = shutil.which("ninja")
    if ninja is None or not os.path.exists(os.path.join(build, "build.ninja")):
        return {}
    result = subprocess.run([ninja, "-C", build, "-t", "deps"], capture_output=True, text=True,
                            errors="replace")
    dependencies = {}
    current = None
    for line in result.stdout.split("\n"):
        if line.startswith("    ") and current is not None:
            dependencies[current].append(line.strip())
        elif line and not line.startswith(" "):
            target, _, state = line.partition(": #deps ")
            # A stale record lists what an older source included: not to be trusted.
            current = target if state.endswith("(VALID)") else None
            if current is not None:
                dependencies[current] = []
    return dependencies


def preprocessor_files(directory, arguments, path):
    """Every file the unit reads, as the preprocessor lists them; None when it cannot tell."""
    plain = []
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
            continue
        if argument == "-include-pch":
            skip = True
            continue
        if argument != path:
            plain.append(argument)
    result = subprocess.run([find_tool("clang++"), "-M", "-MG"] + plain + [path],
                            cwd=directory, capture_output=True, text=True)
    if result.returncode != 0:
        return None
    return result.stdout.replace("\\\n", " ").split(":", 1)[-1].split()


class Digests:
    """The SHA-256 of files, each read once per run. A file of the tree or the build is named by
    its path below them, so that a digest holds in any checkout of the same sources."""

    def __init__(self, root, build):
        self.files = {}
        self.prefixes = [(os.path.realpath(build) + os.sep, "<build>/"),
                         (os.path.realpath(root) + os.sep, "<tree>/")]

    def name(self, text):
        for prefix, alias in self.prefixes:
            text = text.replace(prefix, alias)
        return text

    def file(self, name):
        if name not in self.files:
            try:
                with open(name, "rb") as source:
                    self.files[name] = hashlib.sha256(source.read()).hexdigest()
            except OSError:
                self.files[name] = "missing"
        return self.files[name]

    def of(self, directory, files, extra):
        digest = hashlib.sha256(self.name(extra).encode())
        for name in sorted(set(os.path.realpath(os.path.join(directory, f)) for f in files)):
            digest.update(self.name(name).encode() + b"\0" + self.file(name).encode())
        return digest.hexdigest()


def run_query(query_file, database, paths):
    """Findings (path, line, column, kind) and failures of one clang-query run."""
    result = subprocess.run([find_tool("clang-query"), "-p", database, "-f", query_file] + paths,
                            capture_output=True, text=True, errors="replace")
    findings = []
    failures = []
    for line in (result.stdout + "\n" + result.stderr).split("\n"):
        match = FINDING.match(line)
        if match:
            findings.append((os.path.realpath(match.group(1)), int(match.group(2)),
                             int(match.group(3)), match.group(4)))
        elif line.startswith("Error while processing "):
            failures.append(line[len("Error while processing "):].rstrip("."))
    errors = [l for l in result.stderr.split("\n") if ": error: " in l or "fatal error" in l]
    if (result.returncode != 0 or errors) and not failures:
        # A unit that does not compile is not checked whole.
        failures += paths
    return findings, failures, errors


def results_folder():
    """Where the findings of the units already read are kept, by the digest of what each read:
    beside the compiler's cache, so that another checkout or build of the same sources (a CI run)
    reads only the units that differ."""
    chosen = os.environ.get("VELTRANE_JUCE_TEXT_CACHE")
    if chosen:
        return chosen
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "veltrane", "juce-text-check")


def check_units(root, build, jobs, results=None):
    """Every finding of the tree's units (deduplicated), the units that could not be read, how
    many units there are and how many were read anew."""
    root = os.path.realpath(root)
    cache = os.path.join(os.path.realpath(build), CACHE_FOLDER)
    os.makedirs(cache, exist_ok=True)
    results = results or results_folder()
    os.makedirs(results, exist_ok=True)
    units = Units(root, build, cache)
    digests = Digests(root, build)
    dependencies = ninja_dependencies(units.build)
    commands = units.commands(digests, dependencies)
    query = query_for()
    query_file = os.path.join(cache, "query.txt")
    with open(query_file, "w", encoding="utf-8") as out:
        out.write(query)
    jobs = max(1, jobs)

    # The clang precompiled headers, each made once; an older one is removed.
    headers = {c[4][0]: c[4][1] for c in commands if c[4] is not None}
    for name in os.listdir(cache):
        if name.startswith("pch-") and os.path.join(cache, name) not in headers:
            os.remove(os.path.join(cache, name))

    def make(item):
        output, command = item
        if os.path.exists(output):
            return None
        made = subprocess.run(command[:-1] + [output + ".part"], capture_output=True, text=True)
        if made.returncode != 0:
            return "%s: %s" % (output, made.stderr[-2000:])
        os.replace(output + ".part", output)
        return None

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        failures = [problem for problem in pool.map(make, headers.items()) if problem]
    if failures:
        return [], failures, len(commands), 0

    # What each unit reads: the build's own record of it, or the preprocessor's list.
    def digest_unit(command):
        path, directory, arguments, output, header = command
        files = dependencies.get(output or "")
        if files is None:
            files = preprocessor_files(directory, arguments, path)
        if files is None:
            return path, None
        return path, digests.of(directory, files + [path], CACHE_VERSION + query +
                                " ".join(arguments[1:]) + (header[2] if header else ""))

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        unit_digests = dict(pool.map(digest_unit, commands))

    def kept(path):
        digest = unit_digests[path]
        if digest is None:
            return None
        try:
            with open(os.path.join(results, digest + ".json"), encoding="utf-8") as kept_file:
                found = json.load(kept_file)
        except (OSError, ValueError):
            return None
        os.utime(os.path.join(results, digest + ".json"))
        return [(os.path.join(root, f[0]), f[1], f[2], f[3]) for f in found]

    findings = set()
    stale = []
    for command in commands:
        found = kept(command[0])
        if found is None:
            stale.append(command)
        else:
            findings.update(found)

    database = os.path.join(cache, "db")
    os.makedirs(database, exist_ok=True)
    with open(os.path.join(database, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump([{"directory": d, "file": p, "arguments": a} for p, d, a, _, _ in commands], out)

    # One unit a run, so that its findings are its own; the largest first, so that the workers
    # end together.
    stale.sort(key=lambda c: -os.path.getsize(c[0]))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        runs = pool.map(lambda c: (c[0], run_query(query_file, database, [c[0]])), stale)
        for path, (found, failed, errors) in runs:
            if failed:
                failures.append(path + "".join("\n    " + e for e in errors[:5]))
                continue
            findings.update(found)
            if unit_digests[path] is not None:
                kept_path = os.path.join(results, unit_digests[path] + ".json")
                with open(kept_path + ".part", "w", encoding="utf-8") as out:
                    json.dump([[os.path.relpath(f[0], root)] + list(f[1:]) for f in found], out)
                os.replace(kept_path + ".part", kept_path)
    # Findings of units no run has asked for in 30 days go.
    for name in os.listdir(results):
        path = os.path.join(results, name)
        try:
            if os.path.getmtime(path) < time.time() - 30 * 86400:
                os.remove(path)
        except OSError:
            pass
    return sorted(findings), failures, len(commands), len(stale)


def read_allowed(path):
    """(path, text, reason) of every allowed site; a line without its reason is a problem."""
    allowed = []
    problems = []
    if not os.path.exists(path):
        return allowed, problems
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            file_name, _, rest = line.partition(": ")
            text, _, reason = rest.partition(" # ")
            if not file_name or not text.strip() or not reason.strip():
                problems.append("scripts/juce-text-allowed.txt:%d: \"path: text # reason\" "
                                "expected: %s" % (number, line))
                continue
            allowed.append((file_name.strip(), text.strip(), reason.strip()))
    return allowed, problems


def report(root, findings, allowed):
    """The refused findings as "path:line: message: source line", and the unused entries."""
    used = set()
    problems = []
    for path, line, _, kind in findings:
        relative = os.path.relpath(path, os.path.realpath(root)).replace(os.sep, "/")
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read().split("\n")[line - 1]
        except (OSError, IndexError):
            text = ""
        entry = next((a for a in allowed if a[0] == relative and a[1] in text), None)
        if entry is not None:
            used.add(entry)
            continue
        problems.append("%s:%d: %s: %s" % (relative, line, MESSAGES[kind], text.strip()))
    for entry in allowed:
        if entry not in used:
            problems.append("scripts/juce-text-allowed.txt: \"%s: %s\" allows nothing any "
                            "more: remove it" % entry[:2])
    return sorted(set(problems))


def check_tree(root, build, jobs):
    allowed, problems = read_allowed(os.path.join(root, "scripts", "juce-text-allowed.txt"))
    findings, failures, count, read = check_units(root, build, jobs)
    for failure in failures:
        problems.append("cannot read %s" % failure)
    if not failures:
        problems += report(root, findings, allowed)
    return problems, count, read


# Planted lines: each REFUSED line must give a finding on its own line, no ACCEPTED line any.
# Every form the check is for: the constructions, the implicit conversions of a call, the
# operators, a using-directive, the decoding functions and the input restriction.
SELF_TEST_PRELUDE = r"""
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <string_view>
namespace Kestavo::JuceKestavoLib { juce::String ToJuceString(std::string_view text); }
using Kestavo::JuceKestavoLib::ToJuceString;
constexpr const char* kTitle = "Title";
const char kLabel[] = "Label";
void Planted(const std::string& name, const char* pointer, std::string_view view, int count,
             juce::Label& label, juce::TextEditor& editor, juce::ComboBox& box, bool flag)
{
    juce::String s;
    static_cast<void>(count);
    static_cast<void>(flag);
"""
SELF_TEST_REFUSED = [
    "juce::String a(name);",
    "juce::String b = name;",
    "juce::String c{pointer};",
    "auto d = juce::String(name.c_str());",
    "auto e = juce::String(view.data(), view.size());",
    "label.setText(name, juce::dontSendNotification);",
    "label.setText(pointer, juce::dontSendNotification);",
    "box.addItem(name, 1);",
    "juce::File f(name);",
    "juce::File g(pointer);",
    "juce::StringRef r(name);",
    "s << name;",
    "s << pointer;",
    'auto h = juce::String("a") + name;',
    'auto i = juce::String("a") + pointer;',
    "auto j = pointer + juce::String();",
    "s += pointer;",
    "auto k = juce::String::fromUTF8(pointer);",
    "auto l = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));",
    "auto m = juce::String(juce::CharPointer_UTF8(pointer));",
    "juce::Identifier n(name.c_str());",
    "juce::var o(pointer);",
    "{ using namespace juce; auto p = String(name.c_str()); static_cast<void>(p); }",
    "auto q = juce::String(flag ? pointer : \"x\");",
    "editor.setInputRestrictions(10, \"abc\");",
    "editor.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(4, \"ab\"), true);",
]
SELF_TEST_ACCEPTED = [
    "auto a = ToJuceString(name);",
    "label.setText(ToJuceString(pointer), juce::dontSendNotification);",
    'juce::String b("Ramp Up");',
    'label.setText("Ramp Up", juce::dontSendNotification);',
    "juce::String c(count);",
    "juce::String d(kTitle);",
    "juce::String e(kLabel);",
    'auto f = juce::String(flag ? "on" : "off");',
    's << "literal" << count;',
    'juce::String own("own"); auto g = juce::String(own.toRawUTF8());',
    "auto h = juce::CharPointer_UTF8::isValidString(pointer, 4);",
    "auto i = ToJuceString(name).toStdString();",
    "juce::File j(ToJuceString(name));",
    'auto k = juce::String("a") + ToJuceString(view);',
]
SELF_TEST_EPILOGUE = "}\n"


def planted_source():
    lines = [SELF_TEST_PRELUDE]
    expected = {}
    accepted = set()
    number = SELF_TEST_PRELUDE.count("\n") + 1
    for kind, group in (("refused", SELF_TEST_REFUSED), ("accepted", SELF_TEST_ACCEPTED)):
        for line in group:
            # Each line in a block of its own, so that names may repeat between the groups.
            lines.append("    { " + line + " }\n")
            if kind == "refused":
                expected[number] = line
            else:
                accepted.add(number)
            number += 1
    lines.append(SELF_TEST_EPILOGUE)
    return "".join(lines), expected, accepted


def self_test(jobs):
    """The planted lines compiled as one unit of a scratch tree, with JUCE's module settings."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="check-juce-text-") as scratch:
        root = os.path.join(scratch, "tree")
        folder = os.path.join(root, "jucekestavolib", "src", "planted")
        os.makedirs(folder)
        source, expected, accepted = planted_source()
        path = os.path.join(folder, "Planted.cpp")
        with open(path, "w", encoding="utf-8") as out:
            out.write(source)
        build = os.path.join(scratch, "build")
        os.makedirs(build)
        definitions = ["-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1", "-DLINUX=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_core=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_events=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_graphics=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_data_structures=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_gui_basics=1"]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump([{"directory": build, "file": path,
                        "arguments": ["c++"] + definitions + [
                            "-isystem", "/usr/share/juce/modules", "-std=c++20", "-c", path]}],
                      out)
        findings, errors, _, _ = check_units(root, build, jobs, os.path.join(scratch, "results"))
        failures += ["cannot read the planted lines: " + e for e in errors]
        lines = {}
        for _, line, _, _ in findings:
            lines[line] = lines.get(line, 0) + 1
        for number, line in expected.items():
            if number not in lines:
                failures.append("not refused: " + line)
        for number in sorted(lines):
            if number in accepted:
                failures.append("refused: " + source.split("\n")[number - 1].strip())
            elif number not in expected:
                failures.append("refused outside the planted lines: line %d: %s"
                                % (number, source.split("\n")[number - 1].strip()))
    for failure in failures:
        print(failure)
    print("check-juce-text self-test: %d planted lines, %d failures"
          % (len(SELF_TEST_REFUSED) + len(SELF_TEST_ACCEPTED), len(failures)))
    return 1 if failures else 0


def main(arguments):
    jobs = os.cpu_count() or 2
    if "--jobs" in arguments:
        at = arguments.index("--jobs")
        jobs = int(arguments[at + 1])
        del arguments[at:at + 2]
    if arguments[:1] == ["--self-test"]:
        return self_test(jobs)
    if len(arguments) != 1:
        print(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems, count, read = check_tree(root, arguments[0], jobs)
    for problem in problems:
        print(problem)
    if problems:
        print("check-juce-text: %d unchecked conversions to JUCE text; %s" % (len(problems), HINT))
        return 1
    print("check-juce-text: %d translation units, %d read anew, no unchecked conversion"
          % (count, read))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
