#!/usr/bin/env python3
"""Fails on a conversion of outside text to a JUCE string that does not go through the boundary.

JUCE 7 reads UTF-8 on trust: a juce::String made from bytes that are not UTF-8 (a preset's name
in the catalogue, a log line, a file name) makes JUCE read and write past its buffers later. Every
such text reaches JUCE through Kestavo::JuceKestavoLib::ToJuceString
(jucekestavolib/src/lookandfeel/JuceText.h), which replaces broken sequences with U+FFFD, and a
text editor's restriction through TextInputFilter (lookandfeel/TextInputFilter.h). This check
reads the plug-in's and the libraries' sources (not tests/, fuzz/, bench/ nor tools/: tests make
broken strings on purpose, and the tools host a JUCE of their own) and refuses:

  fromUTF8(                    anywhere but JuceText.cpp (the two-argument form is no boundary:
                               JUCE keeps the invalid bytes)
  juce::String / juce::StringRef / juce::File made from a C string or a std::string: an
                               argument with .c_str(), .data(), .string(), .str(), .substr(,
                               toStdString(), getenv(, std::string or a literal joined with +
  CharPointer_UTF8(            a decoding on trust (CharPointer_UTF8::isValidString is fine)
  setInputRestrictions( and LengthAndCharacterRestriction
                               JUCE's own restriction runs on pasted text unchecked

A literal of ours may be allowed in scripts/juce-text-allowed.txt (one "path: text" a line, the
text a piece of the line). Usage:

  scripts/check-juce-text.py [SOURCE_ROOT]    the tree (default: this script's checkout)
  scripts/check-juce-text.py --self-test      the rules against lines that must and must not pass
"""

import os
import re
import sys

AREAS = ["basictools", "processor", "zuzevuveda", "jucekestavolib", "ziptool", "libsndfile"]
SKIPPED_FOLDERS = {"tests", "fuzz", "bench", "tools", "build"}
BOUNDARY = "jucekestavolib/src/lookandfeel/JuceText.cpp"
EXTENSIONS = (".cpp", ".h", ".hpp", ".cc", ".hh")

HINT = (
    "outside text reaches JUCE through ToJuceString (lookandfeel/JuceText.h), a text editor's "
    "restriction through TextInputFilter (lookandfeel/TextInputFilter.h); a literal of ours may "
    "be listed in scripts/juce-text-allowed.txt"
)

# What makes an argument a C string or a std::string rather than a number or a JUCE string.
TEXTUAL = re.compile(
    r"\.c_str\s*\(|\.data\s*\(|\.(?:u8|generic_)?string\s*\(|\.str\s*\(|\.substr\s*\("
    r"|toStdString\s*\(|\bgetenv\s*\(|\bstd::string\b|\bchar\s*\*"
)
# Only values (not parameter types): for "juce::String name(...)", which may declare a function.
TEXTUAL_VALUE = re.compile(
    r"\.c_str\s*\(|\.data\s*\(|\.(?:u8|generic_)?string\s*\(|\.str\s*\(|\.substr\s*\("
    r"|toStdString\s*\(|\bgetenv\s*\(|\bstd::string\s*[({]"
)
BOUNDARY_CALL = re.compile(r"\b(?:ToJuceString|ToValidJuceString)\s*\(")
LITERAL_JOINED = re.compile(r'""\s*\+|\+\s*""')

CONSTRUCTED = re.compile(r"\bjuce::(String|StringRef|File)\s*([({])")
DECLARED = re.compile(r"\bjuce::(String|StringRef|File)\s+([A-Za-z_]\w*)\s*([({=])")
FROM_UTF8 = re.compile(r"\bfromUTF8\s*\(")
CHAR_POINTER = re.compile(r"\bCharPointer_UTF8\s*[({]")
RESTRICTION = re.compile(r"\bsetInputRestrictions\s*\(|\bLengthAndCharacterRestriction\b")


def strip_comments_and_literals(text):
    """The text with comments blanked and string and character literals emptied ("" and ''),
    newlines kept, so that a rule sees code only and line numbers stay."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2 : open_paren]
            close = text.find(")" + delimiter + '"', open_paren)
            end = n if close < 0 else close + len(delimiter) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2 : end])[2:])
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(c + c + " " * (end - i - 2))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def argument_at(code, start):
    """The first argument of the call whose opening bracket is code[start]; None when unclosed."""
    depth = 0
    closing = {"(": ")", "[": "]", "{": "}"}
    stack = []
    for j in range(start, len(code)):
        ch = code[j]
        if ch in closing:
            stack.append(closing[ch])
            depth += 1
        elif stack and ch == stack[-1]:
            stack.pop()
            depth -= 1
            if depth == 0:
                return code[start + 1 : j]
        elif ch == "," and depth == 1:
            return code[start + 1 : j]
        elif ch == ";" and depth <= 1:
            return None
    return None


def initializer_at(code, start):
    """What follows "=" up to the end of the statement."""
    end = code.find(";", start)
    return code[start + 1 : end if end >= 0 else len(code)]


def without_boundary_calls(argument):
    """The argument with every ToJuceString(...) call taken out: what it converts is checked."""
    while True:
        match = BOUNDARY_CALL.search(argument)
        if match is None:
            return argument
        inner = argument_at(argument + ";", match.end() - 1)
        end = match.end() + (len(inner) if inner is not None else 0) + 1
        argument = argument[: match.start()] + "0" + argument[end:]


def is_textual(argument, declaration=False):
    """Whether the argument is a C string or a std::string. In a declaration ("juce::String
    name(...)" may declare a function, "juce::String name = a + b" joins JUCE strings) only
    values count, not parameter types nor joined literals."""
    if argument is None or not argument.strip():
        return False
    argument = without_boundary_calls(argument)
    if declaration:
        return bool(TEXTUAL_VALUE.search(argument))
    return bool(TEXTUAL.search(argument) or LITERAL_JOINED.search(argument))


def findings_in(code):
    """(offset, message) of every refused conversion in code (comments and literals stripped)."""
    found = []
    for match in FROM_UTF8.finditer(code):
        found.append((match.start(), "juce::String::fromUTF8 of unchecked bytes"))
    for match in CHAR_POINTER.finditer(code):
        found.append((match.start(), "CharPointer_UTF8 decodes its bytes on trust"))
    for match in RESTRICTION.finditer(code):
        found.append((match.start(), "JUCE's own input restriction on unchecked text"))
    for match in CONSTRUCTED.finditer(code):
        if is_textual(argument_at(code, match.end() - 1)):
            found.append(
                (match.start(), "juce::%s made from a C string or a std::string" % match.group(1))
            )
    for match in DECLARED.finditer(code):
        if match.group(3) == "=":
            argument = initializer_at(code, match.end() - 1)
            # "juce::String a = juce::String(...)" is the constructed form's, seen there.
            if CONSTRUCTED.search(argument):
                continue
            textual = is_textual(argument, declaration=True)
        else:
            textual = is_textual(argument_at(code, match.end() - 1), declaration=True)
        if textual:
            found.append(
                (match.start(), "juce::%s made from a C string or a std::string" % match.group(1))
            )
    return sorted(set(found))


def read_allowed(path):
    allowed = []
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            file_name, _, text = line.partition(": ")
            allowed.append((file_name.strip(), text.strip()))
    return allowed


def check_tree(root):
    allowed = read_allowed(os.path.join(root, "scripts", "juce-text-allowed.txt"))
    used = set()
    problems = []
    for area in AREAS:
        for folder, subfolders, files in os.walk(os.path.join(root, area)):
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if relative == BOUNDARY:
                    continue
                with open(path, encoding="utf-8", errors="surrogateescape") as source:
                    text = source.read()
                lines = text.split("\n")
                for offset, message in findings_in(strip_comments_and_literals(text)):
                    number = text.count("\n", 0, offset) + 1
                    line = lines[number - 1]
                    entry = next(
                        (a for a in allowed if a[0] == relative and a[1] and a[1] in line), None
                    )
                    if entry is not None:
                        used.add(entry)
                        continue
                    problems.append("%s:%d: %s: %s" % (relative, number, message, line.strip()))
    for entry in allowed:
        if entry not in used:
            problems.append(
                "scripts/juce-text-allowed.txt: \"%s: %s\" allows nothing any more: remove it"
                % entry
            )
    return problems


SELF_TEST_REFUSED = [
    "auto s = juce::String::fromUTF8(name.c_str());",
    "auto s = juce::String::fromUTF8 (text.data(), (int) text.size());",
    "g.drawText(juce::String(name.c_str()), area, j);",
    "menu.addItem(1, juce::String(bank.data()));",
    "const juce::File file(juce::String(path.string()));",
    "juce::File(folder.string()).exists();",
    "juce::String title(identity.name.c_str());",
    "juce::String title = identity.name.c_str();",
    "juce::String joined{prefix.substr(1)};",
    "juce::StringRef ref(text.c_str());",
    'juce::String label(std::string("a") + name);',
    'mViewport(juce::String(name + "Viewport"));',
    "juce::String fromEnvironment(std::getenv(\"HOME\"));",
    "editor.setInputRestrictions(10, allowed);",
    "new juce::TextEditor::LengthAndCharacterRestriction(4, chars);",
    "juce::String s(juce::CharPointer_UTF8(bytes));",
    "juce::String s = juce::String(std::string(bytes));",
]
SELF_TEST_ACCEPTED = [
    "auto s = ToJuceString(name);",
    "juce::String ToJuceString(const std::string& text);",
    "juce::String Describe(const char* what, std::string_view text) const;",
    "g.drawText(juce::String(count), area, j);",
    "juce::String(value, 3).toStdString();",
    'juce::String("Ramp Up");',
    "juce::String(static_cast<int>(index) + 1);",
    "const juce::String title = ToJuceString(identity.name.c_str());",
    "// juce::String::fromUTF8(text.c_str()) in a comment",
    '"a text naming fromUTF8( and juce::String(x.c_str())"',
    "juce::CharPointer_UTF8::isValidString(text.data(), size);",
    "const juce::String name = getName() + \" title\";",
    "juce::File folder(ToJuceString(path.string()));",
    'R"(juce::String::fromUTF8(raw))";',
]


def self_test():
    failures = []
    for line in SELF_TEST_REFUSED:
        if not findings_in(strip_comments_and_literals(line)):
            failures.append("not refused: " + line)
    for line in SELF_TEST_ACCEPTED:
        found = findings_in(strip_comments_and_literals(line))
        if found:
            failures.append("refused (%s): %s" % (found[0][1], line))
    for failure in failures:
        print(failure)
    print("check-juce-text self-test: %d rules' lines, %d failures"
          % (len(SELF_TEST_REFUSED) + len(SELF_TEST_ACCEPTED), len(failures)))
    return 1 if failures else 0


def main(arguments):
    if arguments[:1] == ["--self-test"]:
        return self_test()
    root = arguments[0] if arguments else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_tree(root)
    for problem in problems:
        print(problem)
    if problems:
        print("check-juce-text: %d unchecked conversions to JUCE text; %s" % (len(problems), HINT))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
