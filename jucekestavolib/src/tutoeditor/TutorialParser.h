#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/**
 * Starting the external program that turns a tutorial document into tutorial files: the
 * program and the token file it is handed are checked first, the program then runs from an
 * argument vector (no shell), with no input and its output thrown away, in a process group of
 * its own, and is waited for up to a time limit. @thread message (the wait blocks the caller)
 */
namespace TutorialParser
{
/** The preference texts naming the program and its token file (no default). */
constexpr const char* kProgramSetting = "TutorialParserProgram";
constexpr const char* kTokenSetting = "TutorialParserToken";

/** How long the program may run before it is killed. */
constexpr std::chrono::milliseconds kTimeLimit{120000};

/** A tutorial id: not empty, ASCII letters, digits, "-" and "_" only. */
bool IsTutorialId(const std::string& id);

/** An absolute path to a regular executable file (not a link) owned by this user or root and
    not writable by its group or others, in a folder that is owned and protected likewise.
    Otherwise false with the reason. */
bool IsTrustedProgram(const std::string& path, std::string& reason);

/** An absolute path to a regular file (not a link) owned by this user that its group and
    others may neither read, write nor run. Otherwise false with the reason. */
bool IsPrivateFile(const std::string& path, std::string& reason);

/**
 * Runs the program with the arguments, each handed over as one argument, and waits until it
 * ends or the time limit passes; then the program and whatever it left running in its process
 * group are killed. Its exit status is not looked at; a start that failed or a kill at the
 * limit is logged.
 */
void RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                std::chrono::milliseconds timeLimit);

/** The regular files directly in the folder (links and folders left out), by name, each with
    its modification time in nanoseconds; empty for a missing folder. */
std::vector<std::pair<std::string, long long>> RegularFiles(const std::string& folder);
} // namespace TutorialParser
} // namespace Kestavo::JuceKestavoLib::TutoEditor
