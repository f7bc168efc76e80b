/*
 * Tests the logger at three depths: the conf parser and line formatters called directly, the
 * shared CLog instance watched through a capture, listener or sink, and whole driver runs judged
 * by their output and the files they leave. Conf text is first written to a temporary folder and
 * then read back by the parser or the driver. State set on the shared instance outlives a test, so
 * listeners, sinks and switches have to be taken back before the test ends. The threaded tests
 * hold a call inside the callback to show that removal waits for it.
 */
#include "CLog.h"

#include "CoutCapture.h"
#include "DriverRunner.h"
#include "LogCapture.h"
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using Kestavo::CLog;
using Kestavo::LogConfig;
using Kestavo::TestSupport::CoutCapture;
using Kestavo::TestSupport::RunDriver;
using Kestavo::TestSupport::TempFolder;

namespace
{
// Writes the text as log.conf and parses it while the capture collects what the parser prints on
// cout. That output reaches the caller only through printed; with the default null it is dropped.
LogConfig Parse(const TempFolder& folder, const std::string& text, std::string* printed = nullptr)
{
    const std::string path = folder.Write("log.conf", text);
    CoutCapture capture;
    LogConfig config = CLog::ParseLogConf(path);
    if (printed != nullptr)
    {
        *printed = capture.Text();
    }
    return config;
}

// Returns "absent" for a category the conf did not add, so a table row can expect absence in the
// same string field as a level name.
std::string LevelOf(const LogConfig& config, const std::string& category)
{
    const auto found = config.mCategories.find(category);
    return found == config.mCategories.end() ? "absent" : CLog::LevelName(found->second);
}
} // namespace

TEST(CLogTest, LevelNamesRoundTripAndUnknownNameIsError)
{
    const char* names[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
    // The index is the numeric value of the level, so the order of the names is part of the check:
    // "warning" is 3 and "error" is 4, the numbers that the driver commands further down pass as
    // text.
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(static_cast<int>(CLog::LevelFromName(names[i])), i);
        EXPECT_STREQ(CLog::LevelName(static_cast<LogLevel>(i)), names[i]);
    }
    CoutCapture capture;
    // Names are matched with their case, and an unknown one falls back to Error after printing a
    // line.
    EXPECT_EQ(CLog::LevelFromName("Debug"), LogLevel::Error);
    EXPECT_EQ(capture.Text(), "Log level Debug not existing.\n");
}

// One conf text and the threshold it should give to a single category. mName becomes part of the
// generated test name, so it must be unique and consist of letters, digits or underscores.
struct ConfCase
{
    const char* mName;
    const char* mText;
    const char* mCategory;
    const char* mExpectedLevel;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages; without it the struct would be printed as raw bytes.
void PrintTo(const ConfCase& row, std::ostream* out)
{
    *out << row.mName;
}

class ParseLogConfCategories : public ::testing::TestWithParam<ConfCase>
{
};

TEST_P(ParseLogConfCategories, GivesTheExpectedThreshold)
{
    TempFolder folder;
    const auto config = Parse(folder, GetParam().mText);
    EXPECT_EQ(LevelOf(config, GetParam().mCategory), GetParam().mExpectedLevel);
}

// Order within the text matters. DebugAllFlag 1 turns "midi error" into debug when it stands
// before that line, but leaves it at error when it comes after. A comment sign counts only as the
// very first character: in "   # comment" the blanks are skipped, '#' becomes the category and
// "comment" an unknown level name, which gives error. Runs of blanks or tabs are one separator, so
// a category name cannot end in a blank.
const ConfCase kConfCases[] = {
    {"FirstLineWins", "gui info\ngui debug\n", "gui", "info"},
    {"DebugAllAfterKeepsEarlier", "midi error\nDebugAllFlag 1\n", "midi", "error"},
    {"DebugAllBeforeGivesDebug", "DebugAllFlag 1\nmidi error\n", "midi", "debug"},
    {"NonNumericDebugAllIsZero", "DebugAllFlag yes\nmidi error\n", "midi", "error"},
    {"BlankThenHashIsACategory", "   # comment\n", "#", "error"},
    {"HashAtStartIsAComment", "# gui debug\n", "#", "absent"},
    {"SlashesAtStartAreAComment", "//gui debug\n", "//gui", "absent"},
    {"KeysAreCaseSensitive", "outputfile info\n", "outputfile", "info"},
    {"CarriageReturnsRemoved", "gui notice\r\n", "gui", "notice"},
    {"TabsSeparate", "\tgui\t\tdebug\t\n", "gui", "debug"},
    {"CategoryWithTrailingBlankCannotBeWritten", "Preferences  info\n", "Preferences ", "absent"},
};

INSTANTIATE_TEST_SUITE_P(CLogTest, ParseLogConfCategories, ::testing::ValuesIn(kConfCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.mName); });

TEST(CLogTest, ParseLogConfKeysAndEcho)
{
    TempFolder folder;
    std::string printed;
    const auto config = Parse(folder,
                              "OutputFile run.txt\nLogRotate 3\nExtendedFilename 1\n"
                              "LogInRelease 1\nLogOutputColors 0\nCsvFormat 2\n",
                              &printed);
    EXPECT_EQ(config.mOutputFile, "run.txt");
    EXPECT_EQ(config.mRotation, 3);
    EXPECT_FALSE(config.mExtendedFilename) << "ExtendedFilename after LogRotate has no effect";
    EXPECT_TRUE(config.mLogInRelease);
    EXPECT_FALSE(config.mOutputColors);
    // The conf says 2, so the flag is true for a value other than 1 as well.
    EXPECT_TRUE(config.mCsvFormat);
    // The echo repeats the values as read, in file order: ExtendedFilename is printed as 1
    // although the field ends up false.
    EXPECT_EQ(printed, "## OutputFile : run.txt\n## LogRotate : 3\n## ExtendedFilename : 1\n"
                       "## LogInRelease : 1\n## LogOutputColors : 0\n## CsvFormat : 2\n");
}

TEST(CLogTest, ParseLogConfDefaultsAndAtoiValues)
{
    TempFolder folder;
    const auto defaults = Parse(folder, "");
    EXPECT_TRUE(defaults.mCategories.empty());
    EXPECT_TRUE(defaults.mExtendedFilename);
    EXPECT_TRUE(defaults.mOutputColors);
    EXPECT_FALSE(defaults.mLogInRelease);
    EXPECT_FALSE(defaults.mCsvFormat);
    EXPECT_EQ(defaults.mRotation, 0);

    // Numbers are read in the manner of atoi: "yes" has no leading digit and gives 0, hence false,
    // while "2x" gives 2 because reading stops at the 'x'.
    const auto words = Parse(folder, "LogInRelease yes\nExtendedFilename 0\nLogRotate 2x\n");
    EXPECT_FALSE(words.mLogInRelease);
    EXPECT_EQ(words.mRotation, 2);
    EXPECT_FALSE(words.mExtendedFilename);
}

TEST(CLogTest, MalformedLinesAreReportedAndPerfLinesSkippedSilently)
{
    TempFolder folder;
    std::string printed;
    // A line needs exactly two words; "OutputFile" has one and "gui info extra" three, so both are
    // reported and add nothing. Lines that begin with PERF_ are passed over before that rule
    // applies, whether they have five words, two or one. The final "midi info" shows that parsing
    // goes on after bad lines.
    const auto config = Parse(folder,
                              "OutputFile\ngui info extra\nPERF_HISTO a b c\nPERF_LOGGER 1\n"
                              "PERF_\nmidi info\n",
                              &printed);
    EXPECT_EQ(printed, "## WARNING : this line is ignored as not well-formed OutputFile\n"
                       "## WARNING : this line is ignored as not well-formed gui info extra\n");
    EXPECT_EQ(LevelOf(config, "gui"), "absent");
    EXPECT_EQ(LevelOf(config, "PERF_LOGGER"), "absent");
    EXPECT_EQ(LevelOf(config, "midi"), "info");
}

TEST(CLogTest, LongLineIsCutAndItsRestIsNotANewLine)
{
    TempFolder folder;
    std::string printed;
    // The 300 blanks make the cut fall between the words. The first piece then holds only "gui"
    // and is reported as malformed; the rest, "midi debug", must be skipped up to the newline, or
    // it would pass as a line of its own and add midi.
    const std::string longLine = "gui" + std::string(300, ' ') + "midi debug";
    const auto config = Parse(folder, longLine + "\nstate notice\n", &printed);
    EXPECT_EQ(LevelOf(config, "midi"), "absent");
    EXPECT_EQ(LevelOf(config, "state"), "notice");
    EXPECT_NE(printed.find("not well-formed gui"), std::string::npos);
}

TEST(CLogTest, PlainLinePadsColumnsAndLongCategoryWidens)
{
    // The category is padded to 11 characters and the level to 7, with one blank before each bar;
    // quotes in the message stay as they are in this format.
    const std::regex plain(R"(\| [0-9]+ *\| T[0-9]+ *\| gui         \| warning \| hello "x"\n)");
    const std::string line =
        CLog::GetInstance().FormatLine("gui", LogLevel::Warning, "hello \"x\"");
    EXPECT_TRUE(std::regex_match(line, plain)) << line;
    EXPECT_EQ(line.substr(0, 2), "| ");
    // The leading "| " fills positions 0 and 1 and the padded milliseconds 2 to 10, so the next
    // separator begins at 11.
    EXPECT_EQ(line.find(" | T"), 11u) << "milliseconds take 9 columns";

    // At 20 characters this category is longer than its column; it is written in full and pushes
    // the later columns to the right.
    const std::string wide =
        CLog::GetInstance().FormatLine("Local Preset Manager", LogLevel::Info, "x");
    EXPECT_NE(wide.find("| Local Preset Manager | info    | x\n"), std::string::npos) << wide;
}

TEST(CLogTest, CsvLineDoublesQuotes)
{
    // Only the message is put in quotes, and a quote inside it is doubled, so say "hi" becomes
    // "say ""hi""" in the field.
    const std::regex csv(R"([0-9]+,[0-9]+,preset,error,"say ""hi"" twice"\n)");
    const std::string line =
        CLog::GetInstance().FormatCsvLine("preset", LogLevel::Error, "say \"hi\" twice");
    EXPECT_TRUE(std::regex_match(line, csv)) << line;
}

TEST(CLogTest, CategoryTableInsertsOnceUnderConcurrency)
{
    // Asking about an unknown category adds it with the threshold given as the last argument. Four
    // threads ask for the same 50 shared names, each name several times, and for one name of their
    // own, so exactly 1 + 50 + 4 entries must remain. A lost or repeated insert would change that
    // sum.
    Kestavo::LogCategoryTable table;
    table.Set("gui", LogLevel::Info);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&table, t]
            {
                for (int i = 0; i < 200; ++i)
                {
                    table.IsEnabled("category" + std::to_string(i % 50), LogLevel::Error,
                                    LogLevel::Warning);
                    table.IsEnabled("thread" + std::to_string(t), LogLevel::Debug,
                                    LogLevel::Warning);
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    const auto snapshot = table.Snapshot();
    EXPECT_EQ(snapshot.size(), 1u + 50u + 4u);
    EXPECT_EQ(snapshot.at("gui"), LogLevel::Info);
    // The entry takes the default threshold, Warning, and not the level that was asked about,
    // Error.
    EXPECT_EQ(snapshot.at("category7"), LogLevel::Warning);
    // For a category already in the table the default is ignored: gui was set to Info, so Info
    // passes although the default is Warning.
    EXPECT_FALSE(table.IsEnabled("gui", LogLevel::Debug, LogLevel::Warning));
    EXPECT_TRUE(table.IsEnabled("gui", LogLevel::Info, LogLevel::Warning));

    table.Replace({{"midi", LogLevel::Error}});
    EXPECT_FALSE(table.Contains("gui"));
    EXPECT_TRUE(table.Contains("midi"));
    // Replace has dropped gui, so this query adds it again, now with the default Warning, which a
    // Warning message just reaches.
    EXPECT_TRUE(table.IsEnabled("gui", LogLevel::Warning, LogLevel::Warning));
    EXPECT_TRUE(table.Contains("gui"));
}

TEST(CLogTest, CaptureSeesMessagesWithoutAnyOutput)
{
    Kestavo::TestSupport::LogCapture capture;
    CLog::Log("preset", LogLevel::Notice, "Loaded ", 3, " presets at ", 0.5);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Notice, "Loaded 3 presets at 0.5"))
        << capture.Dump();
    EXPECT_FALSE(CLog::Assert("x > 0", 7, "File.cpp")) << "a capture never makes asserts throw";
    // An assert without a category is logged under "internal". With a category it goes there
    // instead, and its explanation follows as a third line.
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error,
                                 "assert fail  => x > 0\nat file : File.cpp:7\n"));
    EXPECT_FALSE(CLog::Assert("!IsLeaf()", 9, "Node.cpp", "gui", "Node::Add: no children here"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "assert fail  => !IsLeaf()\nat file : Node.cpp:9\n"
                                 "Node::Add: no children here"));
    KESTAVO_CHECK(1 == 2, "gui");
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "Condition failed  => 1 == 2\nin file : "));
}

TEST(CLogTest, NoConfigurationMeansNothingIsEnabledOrAdded)
{
    TempFolder folder;
    // The driver reads one flat list in which a command is followed by its own arguments: "log"
    // takes category, level number and text, "enabled" a category and level, "has" a category.
    // Answers to queries go to stderr, which keeps stdout for the logger's own output. With no
    // conf even level 6 is refused, and neither logging nor asking adds gui.
    const auto result = RunDriver(folder, {"start", "log", "gui", "6", "never", "enabled", "gui",
                                           "6", "enabled", "audio_engine", "0", "has", "gui"});
    EXPECT_EQ(result.mExitCode, 0);
    EXPECT_EQ(result.mStdout, "");
    EXPECT_EQ(result.mStderr, "enabled gui 0\nenabled audio_engine 0\nhas gui 0\n");
}

TEST(CLogTest, MissingAndEmptyConfPathsAreReported)
{
    TempFolder folder;
    const std::string missing = folder.File("nowhere/log.conf");
    // The arguments of "init" are the conf path, an output file that overrides the conf ("-" for
    // none) and a 0 or 1 flag. The missing path is given with 1 and then with 0 but reported once;
    // the empty path gets its own message even with 0.
    auto result = RunDriver(
        folder, {"init", missing, "-", "1", "init", missing, "-", "0", "init", "", "-", "0"});
    EXPECT_EQ(result.mStdout, "Conf file " + missing + " not found.\n#### Log conf file empty.\n");
}

TEST(CLogTest, LogInReleaseWritesColouredWarningsAndErrorsOnly)
{
    TempFolder folder;
    const std::string conf = folder.Write("log.conf", "LogInRelease 1\n");
    // Neither category is listed in the conf, so both work from the warning threshold: level 1 is
    // dropped while 3 and 4 are written. Logging also adds midi to the table, which "has"
    // confirms.
    const auto result =
        RunDriver(folder, {"init", conf, "-", "1", "log", "gui", "1", "info line", "log", "midi",
                           "3", "careful", "log", "midi", "4", "broken", "has", "midi"});
    EXPECT_EQ(result.mStdout.find("info line"), std::string::npos);
    // The colour code stands before the first bar, and the reset comes after the newline rather
    // than before it.
    const std::regex warning("\033\\[1;33m\\| [0-9]+ *\\| T[0-9]+ *\\| midi        \\| warning "
                             "\\| careful\n\033\\[0m");
    const std::regex error("\033\\[1;31m\\| [^\n]*\\| error   \\| broken\n\033\\[0m");
    EXPECT_TRUE(std::regex_search(result.mStdout, warning)) << result.mStdout;
    EXPECT_TRUE(std::regex_search(result.mStdout, error)) << result.mStdout;
    EXPECT_EQ(result.mStderr, "has midi 1\n");
}

TEST(CLogTest, RotationCyclesThroughThreeFilesOnTheDesktop)
{
    TempFolder folder;
    // An OutputFile without a folder goes to Desktop under the home directory, so that folder is
    // made before the first run.
    std::filesystem::create_directories(folder.File("home/Desktop"));
    const std::string conf =
        folder.Write("log.conf", "OutputFile run.txt\nLogRotate 3\nExtendedFilename 1\ngui info\n");
    const std::string desktop = folder.File("home/Desktop");
    // With LogRotate 3 the number runs 0, 1, 2 and returns to 0 on the fourth start. The starts
    // are separate driver runs, so the number has to survive on disk: run_N.txt holds the one just
    // used, here start % 3.
    const char* expected[] = {"run_0.txt", "run_1.txt", "run_2.txt", "run_0.txt"};
    for (int start = 0; start < 4; ++start)
    {
        const std::string text = "start " + std::to_string(start);
        const auto result = RunDriver(folder, {"init", conf, "-", "1", "log", "gui", "1", text});
        const std::string path = desktop + "/" + expected[start];
        EXPECT_NE(result.mStdout.find("#### Redirect stdout to file " + path + "\n"),
                  std::string::npos)
            << result.mStdout;
        const std::string logged = TempFolder::Read(path);
        EXPECT_NE(logged.find("#### Stdout redirected to file " + path + "\n"), std::string::npos);
        EXPECT_NE(logged.find("| gui         | info    | " + text + "\n"), std::string::npos)
            << logged;
        EXPECT_EQ(TempFolder::Read(desktop + "/run_N.txt"), std::to_string(start % 3));
    }
}

TEST(CLogTest, FullPathGetsTheStartTimeAfterTheExtension)
{
    TempFolder folder;
    const std::string out = folder.File("logs_out.txt");
    const std::string conf = folder.Write("log.conf", "OutputFile " + out + "\n");
    RunDriver(folder, {"init", conf, "-", "1", "log", "gui", "3", "hello"});
    const std::regex stamped(
        R"(logs_out\.txt_[0-9]{4}_[A-Z][a-z]{2}_[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2})");
    int found = 0;
    // The name contains the start time and cannot be known beforehand, so the folder is searched
    // for names of that shape, and exactly one must be there.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, stamped))
        {
            ++found;
            EXPECT_NE(TempFolder::Read(entry.path()).find("| hello\n"), std::string::npos);
        }
    }
    EXPECT_EQ(found, 1);
}

TEST(CLogTest, CsvFileAndOverrideName)
{
    TempFolder folder;
    // ExtendedFilename 0 keeps the time stamp off the name, so the file can be read under the path
    // passed to "init". The conf names no OutputFile; the override alone decides where the line
    // goes.
    const std::string conf = folder.Write("log.conf", "CsvFormat 1\nExtendedFilename 0\n");
    const std::string out = folder.File("sdk_Log.txt");
    RunDriver(folder, {"init", conf, out, "0", "log", "state", "4", "bad \"chunk\""});
    const std::regex csv(R"([0-9]+,[0-9]+,state,error,"bad ""chunk"""\n)");
    EXPECT_TRUE(std::regex_search(TempFolder::Read(out), csv)) << TempFolder::Read(out);
}

TEST(CLogTest, UnopenableOutputLeavesLoggingAsItWas)
{
    TempFolder folder;
    // The folders in this path do not exist, so the file cannot be opened. The conf must then have
    // no effect: an unlisted category would otherwise accept level 4, yet gui stays disabled.
    const std::string conf =
        folder.Write("log.conf", "OutputFile " + folder.File("missing/dir/x.txt") + "\n");
    const auto result = RunDriver(folder, {"init", conf, "-", "1", "enabled", "gui", "4"});
    EXPECT_EQ(result.mStderr, "enabled gui 0\n");
    EXPECT_EQ(result.mStdout.find("Redirect"), std::string::npos);
}

TEST(CLogTest, StartLoggingFindsLogConfInTheUserDataFolder)
{
    TempFolder folder;
    // "start" is given no path, so the conf must lie where the logger looks for it: in a folder
    // with the driver's name inside the user data folder. Since LogOutputColors is 0, no escape
    // sequence may appear in the output.
    folder.Write("data/Kestavo/basictools_log_driver/log.conf",
                 "LogInRelease 1\nLogOutputColors 0\ndescription info\n");
    const auto result = RunDriver(folder, {"start", "log", "gui", "3", "hello"});
    EXPECT_NE(result.mStdout.find("| gui         | warning | hello\n"), std::string::npos)
        << result.mStdout;
    EXPECT_EQ(result.mStdout.find("\033["), std::string::npos);
}

TEST(CLogTest, AssertLogsThrowsOrBreaksByTheInternalThreshold)
{
    TempFolder folder;
    // The threshold of "internal" decides how a failed assert ends. At error the message is logged
    // and an exception thrown. At assert the message lies below the threshold, so nothing is
    // logged and the call returns true. Under a capture, as tested above, it is logged and returns
    // false.
    const std::string error = folder.Write("error.conf", "LogInRelease 1\ninternal error\n");
    const std::string assert = folder.Write("assert.conf", "LogInRelease 1\ninternal assert\n");
    const auto thrown = RunDriver(folder, {"init", error, "-", "1", "assert", "a == b"});
    EXPECT_EQ(thrown.mStderr, "assert threw\n");
    EXPECT_NE(thrown.mStdout.find("assert fail  => a == b\nat file : Driver.cpp:42\n"),
              std::string::npos)
        << thrown.mStdout;
    const auto breaking = RunDriver(folder, {"init", assert, "-", "1", "assert", "a == b"});
    EXPECT_EQ(breaking.mStderr, "assert 1\n");
    EXPECT_EQ(breaking.mStdout.find("assert fail"), std::string::npos);
}

TEST(CLogTest, OutputFileVariablesExpandOnlyWhenAsked)
{
    TempFolder folder;
    const std::string path = folder.File("conf");
    EXPECT_EQ(CLog::ExpandOutputFileVariable("${CONF_DIR}/x_Log.txt", folder.File("conf")),
              path + "/x_Log.txt");
    // An unknown variable name is left as written, and so is a text in which a '}' comes before
    // the "${".
    EXPECT_EQ(CLog::ExpandOutputFileVariable("${OTHER}/x.txt", path), "${OTHER}/x.txt");
    EXPECT_EQ(CLog::ExpandOutputFileVariable("a}${CONF_DIR}", path), "a}${CONF_DIR}");
    EXPECT_EQ(CLog::ExpandOutputFileVariable("plain.txt", path), "plain.txt");

    const std::string conf = folder.Write("conf/log.conf", "OutputFile ${CONF_DIR}/out.txt\n");
    EXPECT_EQ(Parse(folder, "OutputFile ${CONF_DIR}/out.txt\n").mOutputFile, "${CONF_DIR}/out.txt");
    // The switch is static and would change later parses, so it is turned off again at the end.
    // The check in between is an EXPECT, which carries on after a failure; an ASSERT would return
    // and leave the switch on. CONF_DIR stands for the folder of the conf file being parsed.
    CLog::SetExpandOutputFileVariables(true);
    CoutCapture quiet;
    EXPECT_EQ(CLog::ParseLogConf(conf).mOutputFile, path + "/out.txt");
    CLog::SetExpandOutputFileVariables(false);
}

TEST(CLogTest, ReinitWithoutConfKeepsTheOpenLogAndOverrideMovesIt)
{
    TempFolder folder;
    const std::string first = folder.File("first.txt");
    const std::string second = folder.File("second_Log.txt");
    const std::string conf =
        folder.Write("log.conf", "OutputFile " + first + "\nExtendedFilename 0\ngui info\n");
    // Three inits in one run. The second has neither conf nor override, so first.txt stays open
    // and receives "kept". The third has only an override, which moves the output to
    // second_Log.txt. The gui threshold from the first conf still holds, or "moved" at level 1
    // would be dropped.
    RunDriver(folder, {"init", conf, "-",    "1", "log", "gui", "1", "before",
                       "init", "",   "-",    "0", "log", "gui", "1", "kept",
                       "init", "",   second, "0", "log", "gui", "1", "moved"});
    const std::string firstText = TempFolder::Read(first);
    EXPECT_NE(firstText.find("| before\n"), std::string::npos) << firstText;
    EXPECT_NE(firstText.find("| kept\n"), std::string::npos) << firstText;
    EXPECT_EQ(firstText.find("| moved\n"), std::string::npos);
    EXPECT_NE(TempFolder::Read(second).find("| gui         | info    | moved\n"),
              std::string::npos);
}

TEST(CLogTest, SetCategoryLevelReportsAndAddsTheCategory)
{
    CLog& log = CLog::GetInstance();
    CoutCapture capture;
    // The category stays in the shared instance after this test, so its name should be one that no
    // other test depends on.
    log.SetCategoryLevel("level_editor_test", LogLevel::Notice);
    EXPECT_EQ(capture.Text(), "[LOG] Setting category level_editor_test to level notice\n");
    EXPECT_TRUE(log.HasCategory("level_editor_test"));
    EXPECT_EQ(log.GetCategoryLevels().at("level_editor_test"), LogLevel::Notice);
}

TEST(CLogTest, ThreadNamesAreCutToFifteenBytesOnCharacterBoundaries)
{
    // Names a short-lived thread, so the test's own thread keeps its name. The result is read only
    // after join, which makes the worker's write visible here.
    const auto nameOf = [](const std::string& name)
    {
        std::string result;
        std::thread worker(
            [&]
            {
                Kestavo::SetCurrentThreadName(name);
                char buffer[32] = {};
                pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
                result = buffer;
            });
        worker.join();
        return result;
    };
    EXPECT_EQ(nameOf("PerfLogger"), "PerfLogger");
    EXPECT_EQ(nameOf("EngineCacheCollector"), "EngineCacheColl");
    // Up to and including the second blank this is 14 characters but 15 bytes, so the cut comes
    // there and "thread" is lost.
    EXPECT_EQ(nameOf("Préset loader thread"), "Préset loader ") << "é takes two bytes";
    EXPECT_EQ(nameOf("Presets loader é"), "Presets loader ") << "never half a character";
}

namespace
{
/** Records each call and holds it inside until the test lets it go. */
class HeldCalls
{
public:
    // Records the text, announces the arrival and then waits. The wait gives up the mutex, so
    // Release and IsReleased can take it while the call is held. mReleased is not set back, so
    // calls made after Release pass straight through.
    void Hold(std::string text)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mTexts.push_back(std::move(text));
        mEntered = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mReleased; });
    }

    // The wait tests mEntered, so a call that arrived before this one started waiting is not
    // missed.
    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mEntered; });
    }

    // Has to run before a thread whose log call is held gets joined, or the join would never end.
    void Release()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }

    bool IsReleased()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mReleased;
    }

    // Filled under the mutex but read by the tests without it, so read it only after the logging
    // threads have been joined.
    std::vector<std::string> mTexts;

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mEntered = false;
    bool mReleased = false;
};

// A line listener that holds the line until the test lets it go.
class HoldingListener : public Kestavo::ILogListener, public HeldCalls
{
public:
    void OnLogLine(const std::string& line) override { Hold(line); }
};
} // namespace

TEST(CLogTest, RemovingTheLineListenerWaitsForTheCallInFlight)
{
    Kestavo::TestSupport::LogCapture capture;
    CLog& log = CLog::GetInstance();
    HoldingListener listener;
    log.SetListener(&listener);
    std::thread logger([] { CLog::Log("gui", LogLevel::Info, "held line"); });
    listener.WaitUntilEntered();

    std::atomic<bool> removed{false};
    std::thread remover(
        [&]
        {
            EXPECT_TRUE(log.RemoveListener(&listener));
            removed = true;
        });
    // Gives the remover time to unregister the listener, which the null check below relies on, and
    // time to return too early if it did not wait for the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed.load()) << "the call is still running";
    EXPECT_EQ(log.GetListener(), nullptr) << "no new call reaches the listener meanwhile";
    // Must come before both joins: the remover waits for the logger's call, and that call waits in
    // Hold.
    listener.Release();
    remover.join();
    logger.join();
    EXPECT_TRUE(removed.load());
    ASSERT_EQ(listener.mTexts.size(), 1u);
    EXPECT_NE(listener.mTexts[0].find("| info    | held line\n"), std::string::npos)
        << listener.mTexts[0];
}

namespace
{
/** A message sink whose calls wait inside until it is released. */
class HoldingSink : public Kestavo::ILogMessageSink, public HeldCalls
{
public:
    void OnLogMessage(std::string_view, LogLevel, std::string_view text) override
    {
        // The view is copied into a string because the recorded text is read after the call has
        // ended.
        Hold(std::string(text));
    }
};
} // namespace

// A sink is removed before its owner goes (a test's capture, a tool's error output): a message
// logged on another thread meanwhile must not reach the object once it is gone.
TEST(CLogTest, RemovingTheMessageSinkWaitsForTheCallInFlight)
{
    CLog& log = CLog::GetInstance();
    HoldingSink sink;
    log.SetMessageSink(&sink, LogLevel::Error);
    std::thread logger([] { CLog::Log("gui", LogLevel::Error, "held message"); });
    sink.WaitUntilEntered();

    std::atomic<bool> removed{false};
    // Set by the remover as soon as the removal returns. It tells whether the sink had been
    // released by then, which does not depend on the length of the pause below.
    std::atomic<bool> releasedFirst{false};
    std::thread remover(
        [&]
        {
            log.SetMessageSink(nullptr);
            releasedFirst = sink.IsReleased();
            removed = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(removed.load()) << "the call is still running";
    sink.Release();
    remover.join();
    logger.join();
    EXPECT_TRUE(releasedFirst.load()) << "the removal returned while the sink was still called";
    ASSERT_EQ(sink.mTexts.size(), 1u);
    EXPECT_EQ(sink.mTexts[0], "held message");
}

TEST(CLogTest, AListenerIsRemovedOnlyWhileItIsTheRegisteredOne)
{
    CLog& log = CLog::GetInstance();
    HoldingListener first;
    HoldingListener second;
    // Both are released beforehand, so a line logged while they are registered passes through
    // instead of blocking its thread.
    first.Release();
    second.Release();
    log.SetListener(&first);
    log.SetListener(&second);
    // The second listener has replaced the first, so this must fail and leave the second
    // registered: a late removal may not unhook a successor.
    EXPECT_FALSE(log.RemoveListener(&first));
    EXPECT_EQ(log.GetListener(), &second);
    EXPECT_FALSE(log.RemoveListener(nullptr));
    EXPECT_TRUE(log.RemoveListener(&second));
    EXPECT_EQ(log.GetListener(), nullptr);
}
