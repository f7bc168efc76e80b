/*
 * Checks that paths are refused when their case differs from the names on disk, and that typed
 * names and integers are judged by their text. The path test works on a real file in a temporary
 * folder, and its order matters: the checker remembers what it has passed until it is cleared.
 */
#include "lookandfeel/CaseChecker.h"

#include "GraphicsTestSupport.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "widgets/dialogs/popupactions/NameValidation.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using Kestavo::GraphicsTest::MessageOf;

TEST(CaseCheckerTest, NamesMustMatchTheCaseOnDisk)
{
    TestSupport::TempFolder folder;
    folder.Write("Images/knob.png", "x");
    const std::string root = folder.Path().generic_string();

    CaseChecker checker;
    // The check starts disabled, so this wrongly cased path passes. It must not be remembered as
    // passed, or the same call below would not throw.
    checker.Check(root + "/images/knob.png");
    checker.SetCaseCheckEnabled(true);
    {
        TestSupport::LogCapture capture;
        EXPECT_EQ(MessageOf([&] { checker.Check(root + "/images/knob.png"); }),
                  "Path " + root + "/images doesn't have the right case: expected Images");
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "doesn't have the right case"));
    }
    // A name that matches nothing on disk is reported as missing, not as wrongly cased.
    EXPECT_EQ(MessageOf([&] { checker.Check(root + "/Images/knob2.png"); }),
              "Internal error: path doesn't exist: " + root + "/Images/knob2.png");

    // A path that passed is not listed again, even when the disk changes.
    checker.Check(root + "/Images/knob.png");
    std::filesystem::remove(folder.Path() / "Images/knob.png");
    EXPECT_NO_THROW(checker.Check(root + "/Images/knob.png"));
    // Clear forgets the passed paths, so the next check looks at the disk again and finds the file
    // gone.
    checker.Clear();
    EXPECT_THROW(checker.Check(root + "/Images/knob.png"), CException);
}

TEST(NameValidationTest, LengthEmptinessAndCharacters)
{
    struct Row
    {
        std::string mName;
        const char* mMessage; // null when accepted
    };

    const Row rows[] = {
        {std::string(128, 'a'), nullptr},
        {std::string(129, 'a'), "The name's length cannot exceed 128 characters"},
        {"", "Please enter a name for this config"},
        {"My Config (2) & co's [x]{y}_-.", nullptr},
        {"a/b", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
        {"caf\xC3\xA9", "Please use alphanumeric characters or any of ' _-.&(){}[]'"},
    };
    for (const Row& row : rows)
    {
        // An accepted name must leave the caller's message as it was; the preset text reveals a
        // write.
        std::string message = "untouched";
        EXPECT_EQ(ValidateName(row.mName, 128, message), row.mMessage == nullptr) << row.mName;
        EXPECT_EQ(message, row.mMessage != nullptr ? row.mMessage : "untouched") << row.mName;
    }
}

TEST(NameValidationTest, WholeIntegersOnly)
{
    // Only the form counts: the row of nines does not fit in 64 bits and is still an integer, so a
    // true answer does not promise that the text converts.
    for (const char* yes : {"+5", "-0", "12", "99999999999999999999999"})
    {
        EXPECT_TRUE(StringIsInteger(yes)) << yes;
    }
    for (const char* no : {"", " 12", "12 ", "-", "+", "5x", "x5", "1.5"})
    {
        EXPECT_FALSE(StringIsInteger(no)) << no;
    }
}
