/*
 * Checks which children a predefined-styles section accepts and which of them reach the removal
 * callback. Each case is parsed from a string, its children are walked by
 * BuildArrayNodesWithCallback, and CheckChild either passes a child or throws a CException that
 * ends the walk.
 */
#include "DeclarativeUI/buildercore/PredefinedStylesCheck.h"

#include "DeclarativeUI/core/BuildArrayNodes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
struct SectionCase
{
    const char* mWhat;
    const char* mChildren;
    std::vector<std::string> mRemoved; // titles, in order
    const char* mError;                // start of the exception's text, or null
};

// In the first row the loop includes both ends and yields s1 and s2, while the include passes
// without a removal. In the second, "a" is already removed when the style child throws, and "c" is
// not reached.
const SectionCase kSectionCases[] = {
    {"styles and includes pass",
     R"(<predefined-style title="knob"/><predef-xml-file filename="more.xml"/>
        <for src="i" from="1" to="2"><predefined-style title="s${i}"/></for>)",
     {"knob", "s1", "s2"},
     nullptr},
    {"a child named style stops the check",
     R"(<predefined-style title="a"/><style title="b"/><predefined-style title="c"/>)",
     {"a"},
     "predefined-styles    - Node not existing    style("},
    {"names are case-sensitive",
     R"(<Predefined-Style title="a"/>)",
     {},
     "predefined-styles    - Node not existing    Predefined-Style("},
};

TEST(PredefinedStylesCheck, ChildrenOfTheSection)
{
    for (const SectionCase& row : kSectionCases)
    {
        auto document = ParseXmlString(std::string("<predefined-styles>") + row.mChildren +
                                       "</predefined-styles>");
        SShared shared;
        shared.SetSyntaxVersion(2);
        std::vector<std::string> removed;
        const auto remove = [&](const XmlNode* style)
        { removed.push_back(shared.GetRequiredAttribute("title", style, nullptr, "")); };
        // Stays empty when nothing is thrown, which is what rows with a null mError expect.
        std::string error;
        try
        {
            BuildArrayNodesWithCallback(
                document->mFirstNode, shared,
                [&](const XmlNode* child) { PredefinedStylesCheck::CheckChild(child, remove); }, 0);
        }
        catch (const CException& exception)
        {
            error = exception.what();
        }
        // Compared for failing rows too, since removals made before the exception remain.
        EXPECT_EQ(removed, row.mRemoved) << row.mWhat;
        if (row.mError != nullptr)
        {
            EXPECT_EQ(error.rfind(row.mError, 0), 0u) << row.mWhat << ": " << error;
        }
        else
        {
            EXPECT_EQ(error, "") << row.mWhat;
        }
    }
}

TEST(PredefinedStylesCheck, NullChildHasTheEmptyName)
{
    try
    {
        // The null child is refused by its empty name, so nothing stands before the bracket in the
        // message; the empty callback isn't needed for that.
        PredefinedStylesCheck::CheckChild(nullptr, {});
        FAIL() << "no exception";
    }
    catch (const CException& exception)
    {
        EXPECT_EQ(
            std::string(exception.what()).rfind("predefined-styles    - Node not existing    (", 0),
            0u);
    }
}
} // namespace
