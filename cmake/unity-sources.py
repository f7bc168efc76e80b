#!/usr/bin/env python3
"""The sources of CMake's unity batches, seen one by one (cmake/VeltraneUnity.cmake).

    unity-sources.py commands BUILD_DIR STAMP
    unity-sources.py check BUILD_DIR [--jobs N]
    unity-sources.py self-test

commands (run by the build whenever CMake has written BUILD_DIR/compile_commands.json again): CMake
lists a batch's unity file there, not the sources it includes. Each of those sources gets an entry
of its own with the batch's command (the unity file's path replaced by the source's), after the
batch's, so that clangd, clang-tidy and the check below find it (a source listed already is left
as it is, so a second run adds nothing); the file is written whole to a
temporary file and renamed over the old one. STAMP is touched after it.

check (after a build): compiles every source of every batch on its own with -fsyntax-only, from its
entry, so that a source that compiles only thanks to what its batch brought (a missing include, a
using-directive, a macro) is found. The first source of a batch is compiled as alone by the batch
itself and is not compiled again. $CCACHE_PREFIX, when set, runs each compilation (the machine's
compile slots).

self-test: both verbs on a small build folder of their own (two batches, a source that compiles
only thanks to its batch), with the compiler $CXX or c++.
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

UNITY_FILE = re.compile(r"/Unity/unity_[^/]*_cxx\.cxx$")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.MULTILINE)
COMPILER = re.compile(r"(^|/)(c\+\+|g\+\+|clang\+\+)[-0-9.]*$")


def batched_sources(unity_file):
    with open(unity_file, encoding="utf-8") as handle:
        return INCLUDE.findall(handle.read())


def load(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as handle:
        return json.load(handle)


def commands(build_dir, stamp):
    path = os.path.join(build_dir, "compile_commands.json")
    database = load(build_dir)
    listed = set(entry["file"] for entry in database)
    result = []
    for entry in database:
        result.append(entry)
        unity_file = entry["file"]
        if not UNITY_FILE.search(unity_file):
            continue
        for source in batched_sources(unity_file):
            if source in listed:
                continue
            result.append({
                "directory": entry["directory"],
                "command": entry["command"].replace(unity_file, source),
                "file": source,
            })
            listed.add(source)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as handle:
        json.dump(result, handle, indent=2)
        handle.write("\n")
    os.replace(temporary, path)
    os.makedirs(os.path.dirname(stamp), exist_ok=True)
    with open(stamp, "w", encoding="utf-8"):
        pass
    return 0


def syntax_command(entry):
    """The compiler's own command of an entry: no launcher, no output, no dependency file."""
    arguments = shlex.split(entry["command"])
    while arguments and not COMPILER.search(arguments[0]):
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
        if argument in ("-MD", "-MMD", "-c") or argument == entry["file"]:
            continue
        command.append(argument)
    return command + ["-fsyntax-only", entry["file"]]


def check(build_dir, jobs):
    database = load(build_dir)
    by_file = {entry["file"]: entry for entry in database}
    checks = []
    for entry in database:
        if not UNITY_FILE.search(entry["file"]):
            continue
        for source in batched_sources(entry["file"])[1:]:
            own = by_file.get(source)
            if own is None:
                own = dict(entry, file=source,
                           command=entry["command"].replace(entry["file"], source))
            checks.append((own["directory"], syntax_command(own), source))
    prefix = shlex.split(os.environ.get("CCACHE_PREFIX", ""))

    def run(item):
        directory, command, source = item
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


def self_test():
    """Both verbs on a build folder made here: what they must list and find."""
    compiler = os.environ.get("CXX", "c++")
    failures = []
    with tempfile.TemporaryDirectory(prefix="unity-sources-") as root:
        def write(name, text):
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(text)
            return path

        alone = write("src/Alone.cpp", "int Alone() { return 1; }\n")
        first = write("src/First.cpp", "#include <vector>\nint First() { return 2; }\n")
        # Compiles only after First.cpp, which brings <vector>.
        needy = write("src/Needy.cpp", "int Needy() { return std::vector<int>(3).size(); }\n")
        own = write("src/Own.cpp", "int Own() { return 4; }\n")
        build = os.path.join(root, "build")
        batches = []
        for index, sources in enumerate(([first, needy], [own])):
            batches.append(write("build/t.dir/Unity/unity_%d_cxx.cxx" % index, "".join(
                '/* generated */\n#include "%s"\n' % source for source in sources)))
        database = [{"directory": build, "file": alone,
                     "command": "%s -c %s -o t.dir/Alone.cpp.o" % (compiler, alone)}]
        for index, batch in enumerate(batches):
            database.append({"directory": build, "file": batch, "command": "%s -c %s -o "
                             "t.dir/Unity/unity_%d_cxx.cxx.o" % (compiler, batch, index)})
        write("build/compile_commands.json", json.dumps(database))
        stamp = os.path.join(build, "unity", "sources.stamp")
        for run in (1, 2):
            commands(build, stamp)
            files = [entry["file"] for entry in load(build)]
            if sorted(files) != sorted([alone, first, needy, own] + batches):
                failures.append("run %d of commands lists %s" % (run, files))
        entry = next((e for e in load(build) if e["file"] == needy), {"command": ""})
        if batches[0] in entry["command"] or "unity_0_cxx.cxx.o" not in entry["command"]:
            failures.append("the batched source's command is not its batch's: %s"
                            % entry["command"])
        if not os.path.exists(stamp):
            failures.append("commands left no stamp")
        devnull = open(os.devnull, "w")
        saved = sys.stderr
        sys.stderr = devnull
        try:
            status = check(build, 2)
        finally:
            sys.stderr = saved
            devnull.close()
        if status != 1:
            failures.append("check passed a source that needs its batch")
        write("src/Needy.cpp", "#include <vector>\n"
                               "int Needy() { return std::vector<int>(3).size(); }\n")
        if check(build, 2) != 0:
            failures.append("check failed sources that compile on their own")
    for failure in failures:
        sys.stderr.write("unity-sources self-test: %s\n" % failure)
    print("unity-sources self-test: %d failures" % len(failures))
    return 1 if failures else 0


def main():
    verb = sys.argv[1] if len(sys.argv) > 1 else ""
    if verb == "commands" and len(sys.argv) == 4:
        return commands(sys.argv[2], sys.argv[3])
    if verb == "self-test" and len(sys.argv) == 2:
        return self_test()
    if verb == "check" and len(sys.argv) in (3, 5):
        jobs = len(os.sched_getaffinity(0))
        if len(sys.argv) == 5 and sys.argv[3] == "--jobs":
            jobs = int(sys.argv[4])
        return check(sys.argv[2], max(1, jobs))
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
