#!/usr/bin/env python3
"""Fails on a conversion of outside text to a JUCE string that does not go through the boundary.

JUCE 7 reads UTF-8 on trust: a juce::String made from bytes that are not UTF-8 (a preset's name
in the catalogue, a log line, a file name) makes JUCE read and write past its buffers later. Every
such text reaches JUCE through Kestavo::JuceKestavoLib::ToJuceString
(jucekestavolib/src/lookandfeel/JuceText.h), which replaces broken sequences with U+FFFD, and a
text editor's restriction through TextInputFilter (lookandfeel/TextInputFilter.h).

The check works on types, not on spelling: the build's veltrane-juce-text-check (tools/, built
with Debian's clang 14 development packages) runs the matchers below, clang-query's language,
over every translation unit of the build's compile_commands.json that can see JUCE (that reads
one of JUCE's headers, or a file of ours that opens JUCE's namespace), and refuses,
in the plug-in's and the libraries' sources (not tests/, the fuzz harnesses' included, bench/ nor
tools/: tests make broken strings on purpose, and the tools host a JUCE of their own; folders
named by their path below the tree's root, never by the folders the checkout lies in) and outside
the boundary file:

  - any call of a JUCE function or constructor that hands it a std::string, a std::string_view or
    a char pointer that is not a string literal (nor a constant initialised with one): every
    juce::String, StringRef, File, Identifier or var made from such a text, implicitly
    (label.setText(name)) or not, String's "<<" and "+" with such a text, fromUTF8 in all its
    forms (the two-argument one keeps invalid bytes) and CharPointer_UTF8, and a StringArray made
    from an array of char pointers;
  - the same conversions made inside the standard library's templates on a JUCE type: a text or a
    range of texts handed to a member of a standard class whose first template argument is of
    JUCE (std::vector<juce::String>::emplace_back, its range constructor, std::pair<juce::String,
    int>, std::optional<juce::String>; not a container that also holds texts, such as
    std::map<std::string, juce::var>), or to std::make_unique or std::make_shared of a JUCE class;
  - JUCE's readers of raw bytes as text, which check nothing: String::createStringFromData,
    MemoryBlock::toString, MemoryOutputStream::toString, InputStream::readEntireStreamAsString
    and File::loadFileAsString;
  - JUCE's own input restriction (TextEditor::setInputRestrictions and
    LengthAndCharacterRestriction), which runs on pasted text unchecked.

The program walks only the declarations a unit parses outside system headers (tools/juce-text-
check/main.cpp says how it keeps the system headers' code to what can reach ours), and reads
many units a process (one process a job). The build's precompiled headers are GCC's: the program
makes clang ones of the same headers in BUILD/juce-text-check. The check keeps each unit's
findings under the digest of what the unit read (its command, every file it includes, as the
build's Ninja log lists them, and the program's source) in
~/.cache/veltrane/juce-text-check ($XDG_CACHE_HOME, or $VELTRANE_JUCE_TEXT_CACHE), so that a later
run of the same sources, in this checkout or another, reads again only the units that changed.

A site of ours that cannot call ToJuceString is allowed in scripts/juce-text-allowed.txt, one
"path: text # reason" a line (the text a piece of the refused line, the reason why it is our own
text). Usage:

  scripts/check-juce-text.py BUILD_FOLDER [--jobs N]   the tree, as the build compiles it
  scripts/check-juce-text.py --self-test [BUILD_FOLDER] [--jobs N]
                                                       the rules against planted lines of every
                                                       form they must and must not refuse (the
                                                       program of BUILD_FOLDER, else build/dev)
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
import threading
import time

AREAS = ["basictools", "processor", "zuzevuveda", "jucekestavolib", "ziptool", "libsndfile",
         "corvenna"]
SKIPPED_FOLDERS = ["tests", "bench", "tools"]
BOUNDARY = "jucekestavolib/src/lookandfeel/JuceText.cpp"
CACHE_FOLDER = "juce-text-check"
# Part of every digest: bumped when the cache's meaning changes.
CACHE_VERSION = "3"
PROGRAM = "veltrane-juce-text-check"
# The program's source, whose digest is part of every unit's: a changed reader reads again.
PROGRAM_SOURCE = os.path.join("tools", "juce-text-check", "main.cpp")
CHECKOUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The compilers' builtin headers (GCC's and clang's): not part of a unit's digest.
COMPILER_FOLDERS = ("/usr/lib/gcc/", "/usr/lib/llvm-14/lib/clang/")
CLANG_PACKAGES = "libclang-cpp14-dev, libclang-14-dev and llvm-14-dev"
# A file that declares something of JUCE's own, as a header of ours that forward-declares a class.
JUCE_NAMESPACE = re.compile(rb"namespace\s+juce\b")

HINT = (
    "outside text reaches JUCE through ToJuceString (lookandfeel/JuceText.h), a text editor's "
    "restriction through TextInputFilter (lookandfeel/TextInputFilter.h); a site of ours that "
    "cannot may be listed in scripts/juce-text-allowed.txt with its reason"
)

CONVERSION = "JUCE takes a text that did not pass ToJuceString"
RESTRICTION = "JUCE's own input restriction on unchecked text"
BYTES = "JUCE reads bytes as text without ToJuceString"

# The matchers. A text is an argument bound to a parameter of char pointer (or an array of them),
# std::string or std::string_view type, or a reference to one (what a standard template's
# forwarding parameter becomes); a range of texts, to a parameter of a pointer or an iterator over
# std::string. Literals of ours pass: a string literal, a choice between two, a constant
# initialised with one (or an array of them), and JUCE's own text (a juce::String's toRawUTF8 or
# toUTF8); the check of a text's validity (CharPointer_UTF8::isValidString) takes any bytes.
# Where a finding lies is judged afterwards (checked_place), on its path below the tree's root.
# A matcher's tests run in the order written and stop at the first that fails: the cheap ones on
# the node's own shape come first (an argument bound to a text parameter, a callee's plain name),
# the ones that run a regular expression over a qualified name (matchesName) last, so that they
# run only on the few calls that hand a text over. Written first, they took about a quarter of
# the time a unit is read in.
QUERY = r"""
let stdText namedDecl(hasAnyName("::std::basic_string", "::std::basic_string_view"))
let textParam parmVarDecl(anyOf(hasType(pointerType(pointee(isAnyCharacter()))), hasType(pointerType(pointee(pointerType(pointee(isAnyCharacter()))))), hasType(hasCanonicalType(hasDeclaration(stdText))), hasType(hasCanonicalType(references(qualType(hasDeclaration(stdText))))), hasType(references(pointerType(pointee(isAnyCharacter())))), hasType(references(arrayType(hasElementType(isAnyCharacter()))))))
let textRange parmVarDecl(anyOf(hasType(hasCanonicalType(pointerType(pointee(hasCanonicalType(hasDeclaration(stdText)))))), hasType(hasCanonicalType(hasDeclaration(classTemplateSpecializationDecl(hasTemplateArgument(0, refersToType(pointerType(pointee(hasCanonicalType(hasDeclaration(stdText))))))))))))
let literal ignoringParenImpCasts(anyOf(stringLiteral(), conditionalOperator(hasTrueExpression(ignoringParenImpCasts(stringLiteral())), hasFalseExpression(ignoringParenImpCasts(stringLiteral()))), declRefExpr(to(varDecl(anyOf(isConstexpr(), hasType(isConstQualified()), hasType(arrayType(hasElementType(isConstQualified())))), hasInitializer(ignoringParenImpCasts(anyOf(stringLiteral(), initListExpr(unless(has(expr(unless(ignoringParenImpCasts(stringLiteral())))))))))))), cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName("toRawUTF8", "toUTF8"), ofClass(hasName("::juce::String")))))))
let juceType qualType(hasCanonicalType(hasDeclaration(namedDecl(matchesName("^::juce::")))))
let juceInstance classTemplateSpecializationDecl(hasTemplateArgument(0, refersToType(juceType)), unless(hasAnyTemplateArgument(refersToType(hasCanonicalType(hasDeclaration(stdText))))), unless(hasAnyTemplateArgument(refersToType(pointerType(pointee(isAnyCharacter()))))))
let ours unless(isExpansionInSystemHeader())
match invocation(forEachArgumentWithParam(expr(unless(literal)).bind("conversion"), textParam), hasDeclaration(functionDecl(matchesName("^::juce::"), unless(hasName("::juce::CharPointer_UTF8::isValidString")))), ours)
match invocation(forEachArgumentWithParam(expr(unless(literal)).bind("conversion"), anyOf(textParam, textRange)), hasDeclaration(functionDecl(anyOf(cxxMethodDecl(ofClass(juceInstance)), allOf(hasAnyName("::std::make_unique", "::std::make_shared", "::std::allocate_shared"), hasTemplateArgument(0, refersToType(juceType)))), matchesName("^::std::"))), ours)
match callExpr(callee(functionDecl(hasAnyName("::juce::String::createStringFromData", "::juce::MemoryBlock::toString", "::juce::MemoryOutputStream::toString", "::juce::InputStream::readEntireStreamAsString", "::juce::File::loadFileAsString"))), ours).bind("bytes")
match expr(anyOf(callExpr(callee(cxxMethodDecl(hasName("::juce::TextEditor::setInputRestrictions")))), cxxConstructExpr(hasDeclaration(cxxConstructorDecl(ofClass(hasName("::juce::TextEditor::LengthAndCharacterRestriction")))))), ours).bind("restriction")
"""
MESSAGES = {"conversion": CONVERSION, "restriction": RESTRICTION, "bytes": BYTES}


def query_for():
    return QUERY


def checked_place(root, build, path):
    """Whether a finding's file is one the check refuses in: a source of one of the areas, outside
    the skipped folders and the boundary, by its path below the tree's root (or below the build
    folder, which mirrors the tree), never by the folders the checkout itself lies in."""
    real = os.path.realpath(path)
    relative = None
    for base in (os.path.realpath(build), os.path.realpath(root)):
        candidate = os.path.relpath(real, base)
        if not candidate.startswith(".."):
            relative = candidate.replace(os.sep, "/")
            break
    if relative is None:
        return False
    parts = relative.split("/")
    return (parts[0] in AREAS and not any(part in SKIPPED_FOLDERS for part in parts[:-1]) and
            os.path.relpath(real, os.path.realpath(root)).replace(os.sep, "/") != BOUNDARY)


def find_tool(name):
    for candidate in (name + "-14", name):
        path = shutil.which(candidate)
        if path:
            return path
    sys.exit("check-juce-text: %s not found (Debian's clang-14; scripts/install-deps.sh "
             "installs it)" % name)


def find_program(build):
    """The build's reader of units; without it, what to install."""
    path = os.path.join(os.path.realpath(build), "bin", PROGRAM)
    if os.access(path, os.X_OK):
        return path
    sys.exit("check-juce-text: %s is not built. It needs Debian's %s: run "
             "scripts/install-deps.sh, configure the build again (cmake %s) and build the target "
             "%s" % (path, CLANG_PACKAGES, build, PROGRAM))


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
        self.covered = {}  # clang precompiled header -> every file it reads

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
        # A source of a unity batch is listed too, with its batch's command: the batch reads it.
        if re.search(r"/Unity/unity_[^/]*_cxx\.cxx\.o$", entry_output(entry)):
            return False
        return "juce" in " ".join(entry_arguments(entry))

    def relative_source(self, folder, source):
        relative = os.path.relpath(os.path.realpath(os.path.join(folder, source)), self.root)
        parts = relative.replace(os.sep, "/").split("/")
        return parts[0] in AREAS and not any(part in SKIPPED_FOLDERS for part in parts)

    def clang_header(self, header, digests):
        """(path, command, digest, directory) of the clang precompiled header made from GCC's
        header text by the reader; the path names the command, the reader's source and the
        content of every file the header reads, as the preprocessor lists them (the same before
        the build and after it)."""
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
        files = preprocessor_files(entry["directory"], command, header) or [header]
        reader = digests.file(os.path.join(CHECKOUT, PROGRAM_SOURCE))
        digest = digests.of(entry["directory"], files, CACHE_VERSION + reader + " ".join(command))
        output = os.path.join(self.cache, "pch-%s.pch" % digest[:24])
        self.covered[output] = set(
            os.path.realpath(os.path.join(entry["directory"], f)) for f in files)
        self.made[header] = (output, command, digest, entry["directory"])
        return self.made[header]

    def commands(self, digests):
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
                    header = self.clang_header(arguments[index + 1], digests)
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
        self.opening_juce = set()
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
                    text = source.read()
            except OSError:
                self.files[name] = "missing"
                return self.files[name]
            # Known before the digest, which tells the other threads that the file was read.
            if JUCE_NAMESPACE.search(text):
                self.opening_juce.add(name)
            self.files[name] = hashlib.sha256(text).hexdigest()
        return self.files[name]

    def opens_juce(self, name):
        """Whether the file opens JUCE's namespace (a forward declaration of ours)."""
        self.file(name)
        return name in self.opening_juce

    def of(self, directory, files, extra):
        digest = hashlib.sha256(self.name(extra).encode())
        for name in sorted(set(os.path.realpath(os.path.join(directory, f)) for f in files)):
            digest.update(self.name(name).encode() + b"\0" + self.file(name).encode())
        return digest.hexdigest()


class Readers:
    """The program's processes, one a job, each reading unit after unit: a process pays its
    start and the loading of clang's libraries once."""

    def __init__(self, program, query_file, scratch):
        self.program = program
        self.query_file = query_file
        self.scratch = scratch
        self.local = threading.local()
        self.started = []
        self.lock = threading.Lock()

    def process(self):
        process = getattr(self.local, "process", None)
        if process is None or process.poll() is not None:
            log = tempfile.TemporaryFile(dir=self.scratch)
            process = subprocess.Popen([self.program, self.query_file], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=log, text=True,
                                       errors="replace")
            process.log = log
            self.local.process = process
            with self.lock:
                self.started.append(process)
        return process

    def read(self, path, directory, arguments, precompiled=None):
        """Findings (path, line, column, kind) and errors of one unit, or of making the
        precompiled header PRECOMPILED of it; errors mean it could not be read whole."""
        process = self.process()
        unit = {"directory": directory, "file": path, "arguments": arguments}
        if precompiled is not None:
            unit["output"] = precompiled
        try:
            process.stdin.write(json.dumps(unit) + "\n")
            process.stdin.flush()
            answer = process.stdout.readline()
        except OSError:
            answer = ""
        if not answer:
            process.wait()
            process.log.seek(0)
            said = process.log.read().decode(errors="replace").strip().split("\n")
            return [], ["%s ended (%s) on it" % (PROGRAM, process.returncode)] + said[-5:]
        answer = json.loads(answer)
        if not answer["ok"]:
            return [], answer["errors"] or ["%s could not read it" % PROGRAM]
        return [(os.path.realpath(f[0]), f[1], f[2], f[3]) for f in answer["findings"]
                if f[3] in MESSAGES], []

    def close(self):
        for process in self.started:
            if process.poll() is None:
                process.stdin.close()
                process.wait()
            process.log.close()


def results_folder():
    """Where the findings of the units already read are kept, by the digest of what each read:
    beside the compiler's cache, so that another checkout or build of the same sources (a CI run)
    reads only the units that differ."""
    chosen = os.environ.get("VELTRANE_JUCE_TEXT_CACHE")
    if chosen:
        return chosen
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "veltrane", "juce-text-check")


def check_units(root, build, jobs, program, results=None):
    """Every finding of the tree's units (deduplicated), the units that could not be read, how
    many units there are, how many were read anew and how many hold no declaration of JUCE."""
    root = os.path.realpath(root)
    cache = os.path.join(os.path.realpath(build), CACHE_FOLDER)
    os.makedirs(cache, exist_ok=True)
    results = results or results_folder()
    os.makedirs(results, exist_ok=True)
    units = Units(root, build, cache)
    digests = Digests(root, build)
    dependencies = ninja_dependencies(units.build)
    commands = units.commands(digests)
    query = query_for()
    query_file = os.path.join(cache, "query.txt")
    with open(query_file, "w", encoding="utf-8") as out:
        out.write(query)
    jobs = max(1, jobs)

    # The clang precompiled headers: an older one is removed.
    headers = {c[4][0]: c[4] for c in commands if c[4] is not None}
    for name in os.listdir(cache):
        if name.startswith("pch-") and os.path.join(cache, name) not in headers:
            os.remove(os.path.join(cache, name))

    # What each unit reads: the build's own record of it, or the preprocessor's list; and the
    # reader's own source. The two lists differ in what the unit's precompiled header covers
    # (GCC's record leaves out the files its header holds, and names its own header files) and
    # in the compilers' builtin headers: both are left out, so that a run before the build (the
    # format check) and one after it (the suite) share their findings. The precompiled header's
    # digest covers its files, and clang reads its own builtin headers, not GCC's.
    reader = digests.file(os.path.join(CHECKOUT, PROGRAM_SOURCE))

    def read_by_unit(directory, files, header):
        covered = units.covered[header[0]] if header else set()
        for name in files:
            real = os.path.realpath(os.path.join(directory, name))
            if (real not in covered and not real.endswith(".gch") and
                    not real.startswith(COMPILER_FOLDERS)):
                yield real

    # A unit none of whose files declares anything of JUCE's (none of JUCE's module headers,
    # whose folders are named juce_<module>, nor a file that opens namespace juce) cannot call
    # JUCE: the matchers cannot bind in it, so it is not read. Such are the units of the
    # libraries without JUCE that product() takes by their command's text (a jucekestavolib
    # folder, JUCE's VST3 SDK).
    def sees_juce(names):
        return any("/juce_" in name or digests.opens_juce(name) for name in names)

    headers_with_juce = {name: sees_juce(units.covered[name]) for name in headers}

    modified = {}

    def modified_at(name):
        if name not in modified:
            try:
                modified[name] = os.stat(name).st_mtime_ns
            except OSError:
                modified[name] = None
        return modified[name]

    def recorded(directory, output, path):
        """The build's record of what the unit reads, while it holds: none of the files it lists
        (the unit's own among them) changed since the object was compiled, since an edited file
        may include others."""
        files = dependencies.get(output or "")
        built = modified_at(os.path.join(directory, output)) if files is not None else None
        if built is None:
            return None
        for name in files + [path]:
            changed = modified_at(os.path.join(directory, name))
            if changed is None or changed > built:
                return None
        return files

    def digest_unit(command):
        """The unit's path, the digest of what it reads (None when that is not known) and
        whether it can see JUCE."""
        path, directory, arguments, output, header = command
        files = recorded(directory, output, path)
        if files is None:
            files = preprocessor_files(directory, arguments, path)
        if files is None:
            return path, None, True
        files = list(read_by_unit(directory, files, header)) + [path]
        seen = (header is not None and headers_with_juce[header[0]]) or sees_juce(files)
        return path, digests.of(directory, files, CACHE_VERSION + reader + query +
                                " ".join(arguments[1:]) + (header[2] if header else "")), seen

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        digested = list(pool.map(digest_unit, commands))
    unit_digests = {path: digest for path, digest, _ in digested}
    without_juce = {path for path, _, seen in digested if not seen}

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
        if command[0] in without_juce:
            continue
        found = kept(command[0])
        if found is None:
            stale.append(command)
        else:
            findings.update(found)

    # The clang precompiled headers of the units to read, each made once by the reader.
    readers = Readers(program, query_file, cache)

    def make(header):
        output, command, _, directory = header
        if os.path.exists(output):
            return None
        _, errors = readers.read(command[-1], directory, command, output + ".part")
        if errors:
            return "%s: %s" % (output, "\n    ".join(errors[:5]))
        os.replace(output + ".part", output)
        return None

    needed = {c[4][0]: c[4] for c in stale if c[4] is not None}
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            failures = [problem for problem in pool.map(make, needed.values()) if problem]
    finally:
        readers.close()
    if failures:
        return [], failures, len(commands), 0, len(without_juce)

    # The largest first, so that the processes end together.
    stale.sort(key=lambda c: -os.path.getsize(c[0]))
    readers = Readers(program, query_file, cache)
    try:
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            runs = pool.map(lambda c: (c[0], readers.read(c[0], c[1], c[2])), stale)
            for path, (found, errors) in runs:
                if errors:
                    failures.append(path + "".join("\n    " + e for e in errors[:5]))
                    continue
                findings.update(found)
                if unit_digests[path] is not None:
                    kept_path = os.path.join(results, unit_digests[path] + ".json")
                    with open(kept_path + ".part", "w", encoding="utf-8") as out:
                        json.dump([[os.path.relpath(f[0], root)] + list(f[1:]) for f in found],
                                  out)
                    os.replace(kept_path + ".part", kept_path)
    finally:
        readers.close()
    # Findings of units no run has asked for in 30 days go.
    for name in os.listdir(results):
        path = os.path.join(results, name)
        try:
            if os.path.getmtime(path) < time.time() - 30 * 86400:
                os.remove(path)
        except OSError:
            pass
    findings = [f for f in findings if checked_place(root, build, f[0])]
    return sorted(findings), failures, len(commands), len(stale), len(without_juce)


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
    findings, failures, count, read, plain = check_units(root, build, jobs, find_program(build))
    for failure in failures:
        problems.append("cannot read %s" % failure)
    if not failures:
        problems += report(root, findings, allowed)
    return problems, count, read, plain


# Planted lines: each REFUSED line must give a finding on its own line, no ACCEPTED line any.
# Every form the check is for: the constructions, the implicit conversions of a call, the
# operators, a using-directive, the decoding functions and the input restriction.
# A header of ours holds the forms that only a unit including it shows: its inline functions,
# and templates whose conversion exists only once a unit instantiates them with outside text,
# directly or from a system template's body (std::make_unique). Its lines marked "// refused"
# must give a finding each, no other line of it any.
SELF_TEST_HEADER = r"""#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <string>
namespace Kestavo::JuceKestavoLib { juce::String ToJuceString(std::string_view text); }
using Kestavo::JuceKestavoLib::ToJuceString;
inline juce::String PlantedInline(const std::string& name)
{
    return juce::String(name); // refused
}
template <typename Text> juce::String PlantedTemplate(const Text& text)
{
    return juce::String(text); // refused
}
template <typename Text> struct PlantedHolder
{
    explicit PlantedHolder(Text given) : text(given) {}
    void Show(juce::Label& label) const { label.setText(text, juce::dontSendNotification); } // refused
    Text text;
};
template <typename Text> juce::String PlantedChecked(const Text& text)
{
    return ToJuceString(text);
}
template <typename Text> struct PlantedMade
{
    PlantedMade(juce::Label& label, const Text& text)
    {
        label.setText(text, juce::dontSendNotification); // refused
    }
};
"""
# A unit that does not compile is not checked in part: it is reported.
SELF_TEST_BROKEN = r"""#include <juce_core/juce_core.h>
#include <string>
juce::String Broken(const std::string& name) { return juce::String(name) }
"""
# A unit that includes nothing of JUCE is not read; one whose own header declares something in
# JUCE's namespace is, though it includes none of JUCE's headers.
SELF_TEST_PLAIN = r"""#include <string>
std::string Plain(const std::string& name) { return name + "x"; }
"""
# A header of a tests folder, which the check leaves alone: its conversion is on purpose.
SELF_TEST_TEST_HELPER = r"""#pragma once
#include <juce_core/juce_core.h>
#include <string>
inline juce::String PlantedTestHelper(const std::string& name) { return juce::String(name); }
"""
SELF_TEST_OWN_HEADER = r"""#pragma once
namespace juce { void PlantedOwnDeclaration(const char* text); }
"""
SELF_TEST_OWN = r"""#include "PlantedOwn.h"
#include <string>
void PlantedOwn(const std::string& name) { juce::PlantedOwnDeclaration(name.c_str()); } // refused
"""
SELF_TEST_PRELUDE = r"""
#include "PlantedHeader.h"
#include "tests/PlantedTestHelper.h"
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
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
    # A generic lambda instantiated only by std::function's own body.
    "std::function<void(const std::string&)> t = [&label](const auto& x) { label.setText(x, "
    "juce::dontSendNotification); };",
    "auto q = juce::String(flag ? pointer : \"x\");",
    # Inside the standard library's templates on a JUCE type.
    "auto u = std::make_unique<juce::TextButton>(name);",
    "auto u = std::make_shared<juce::Label>(name, pointer);",
    "std::vector<juce::String> v; v.emplace_back(name);",
    "std::vector<std::string> names{name}; std::vector<juce::String> w(names.begin(), names.end());",
    "std::vector<juce::String> w; w.assign(&name, &name + 1);",
    "auto x = std::pair<juce::String, int>(name, 1);",
    "auto x = juce::StringArray(&pointer, 1);",
    "auto z = juce::String::createStringFromData(pointer, 4);",
    "juce::MemoryBlock block; auto z = block.toString();",
    "juce::MemoryOutputStream stream; auto z = stream.toString();",
    "auto z = juce::File(\"/x\").loadFileAsString();",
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
    "auto l = PlantedInline(name) + PlantedTemplate(name) + PlantedTemplate(juce::String());",
    "PlantedHolder<std::string>(name).Show(label);",
    "PlantedHolder<juce::String>(juce::String()).Show(label);",
    "auto m = PlantedChecked(name) + PlantedChecked(view);",
    "auto n = std::make_unique<PlantedMade<std::string>>(label, name);",
    "auto o = std::make_unique<juce::TextButton>(ToJuceString(name));",
    "std::vector<juce::String> p; p.push_back(ToJuceString(name)); p.emplace_back(\"x\");",
    "std::map<std::string, juce::var> q; q.emplace(name, juce::var(1)); q[name] = juce::var(2);",
    "auto r = std::make_pair(name, juce::String());",
    "std::pair<juce::String, std::string> w(juce::String(), name);",
    "std::pair<juce::String, const char*> w(juce::String(), pointer);",
    "const char* const kNames[] = {\"a\", \"b\"}; juce::StringArray s(kNames, 2);",
    "std::vector<std::string> t(2, name); std::vector<juce::String> u(2, juce::String());",
    "auto v = PlantedTestHelper(name);",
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


def self_test(jobs, program):
    """The planted lines compiled as units of a scratch tree, with JUCE's module settings."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="check-juce-text-") as scratch:
        # A checkout that lies in folders named as the skipped ones: only the folders below the
        # tree's root count.
        root = os.path.join(scratch, "tools", "tests", "bench", "tree")
        folder = os.path.join(root, "jucekestavolib", "src", "planted")
        os.makedirs(os.path.join(folder, "tests"))
        source, refused, accepted = planted_source()
        sources = {"Planted.cpp": source, "PlantedHeader.h": SELF_TEST_HEADER,
                   "Broken.cpp": SELF_TEST_BROKEN, "Plain.cpp": SELF_TEST_PLAIN,
                   "PlantedOwn.h": SELF_TEST_OWN_HEADER, "Own.cpp": SELF_TEST_OWN,
                   os.path.join("tests", "PlantedTestHelper.h"): SELF_TEST_TEST_HELPER}
        for name, text in sources.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
                out.write(text)
        expected = {("Planted.cpp", number): line for number, line in refused.items()}
        accepted = {("Planted.cpp", number) for number in accepted}
        for name in ("PlantedHeader.h", "Own.cpp"):
            for number, line in enumerate(sources[name].split("\n"), 1):
                if line.endswith("// refused"):
                    expected[(name, number)] = line.strip()
        build = os.path.join(scratch, "build")
        os.makedirs(build)
        definitions = ["-DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1", "-DLINUX=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_core=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_events=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_graphics=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_data_structures=1",
                       "-DJUCE_MODULE_AVAILABLE_juce_gui_basics=1"]
        units = [os.path.join(folder, name) for name in ("Planted.cpp", "Broken.cpp", "Plain.cpp",
                                                         "Own.cpp")]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump([{"directory": build, "file": path,
                        "arguments": ["c++"] + definitions + [
                            "-isystem", "/usr/share/juce/modules", "-std=c++20", "-c", path]}
                       for path in units], out)
        findings, errors, _, read, plain = check_units(root, build, jobs, program,
                                                       os.path.join(scratch, "results"))
        broken = [e for e in errors if e.startswith(os.path.realpath(units[1]))]
        if not broken:
            failures.append("a unit that does not compile passed: Broken.cpp")
        if (read, plain) != (3, 1):
            failures.append("%d units read and %d without JUCE, not 3 and 1 (Plain.cpp alone "
                            "without JUCE)" % (read, plain))
        failures += ["cannot read the planted lines: " + e for e in errors if e not in broken]
        found = set()
        for path, line, _, _ in findings:
            found.add((os.path.relpath(path, os.path.realpath(folder)), line))
        for place, line in sorted(expected.items()):
            if place not in found:
                failures.append("not refused: %s: %s" % (place[0], line))
        for place in sorted(found):
            text = "".join(sources.get(place[0], "").split("\n")[place[1] - 1:place[1]]).strip()
            if place in accepted:
                failures.append("refused: %s: %s" % (place[0], text))
            elif place not in expected:
                failures.append("refused outside the planted lines: %s:%d: %s"
                                % (place[0], place[1], text))
    for failure in failures:
        print(failure)
    print("check-juce-text self-test: %d planted lines, a unit that does not compile and one "
          "without JUCE, %d failures" % (len(expected) + len(accepted), len(failures)))
    return 1 if failures else 0


def main(arguments):
    jobs = os.cpu_count() or 2
    if "--jobs" in arguments:
        at = arguments.index("--jobs")
        jobs = int(arguments[at + 1])
        del arguments[at:at + 2]
    if arguments[:1] == ["--self-test"] and len(arguments) <= 2:
        build = arguments[1] if len(arguments) == 2 else os.path.join(CHECKOUT, "build", "dev")
        return self_test(jobs, find_program(build))
    if len(arguments) != 1 or arguments[0].startswith("-"):
        print(__doc__)
        return 2
    problems, count, read, plain = check_tree(CHECKOUT, arguments[0], jobs)
    for problem in problems:
        print(problem)
    if problems:
        print("check-juce-text: %d unchecked conversions to JUCE text; %s" % (len(problems), HINT))
        return 1
    print("check-juce-text: %d translation units, %d of them without JUCE, %d read anew, no "
          "unchecked conversion" % (count, plain, read))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
