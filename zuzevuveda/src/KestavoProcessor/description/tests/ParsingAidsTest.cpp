// The small aids the instrument-description readers share: the attribute codes, the
// overlapping-name look-up and the boolean reader that expands numeric constants.

#include "CException.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "KestavoProcessor/description/ContentParsingContext.h"
#include "KestavoProcessor/description/ParameterAttributeCodes.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

// An attribute's code is its place in the list of names, so a name inserted in the middle shifts
// the code of each one after it. The spots sample the start, the middle and the end:
// "trigger_transition" at 80 is the last of 81 entries.
TEST(ParsingAidsTest, AttributeCodesAreThePositionsOfTheNames)
{
    const auto& codes = BuildParameterAttributeCodes();
    // Comparing addresses shows that repeated calls hand out the same table instead of building a
    // new one.
    EXPECT_EQ(&codes, &BuildParameterAttributeCodes());
    ASSERT_EQ(codes.size(), 81u) << "every name is present once";
    const std::pair<const char*, std::size_t> spots[] = {
        {"name", 0},
        {"processor_paramname", 7},
        {"sendatendloading", 35},
        {"can-lose-message-from-processor", 38},
        {"is_file_indexer", 62},
        {"indexer_max_paths_count", 63},
        {"is_audio_sample_object", 64},
        {"param-transfer-target", 76},
        {"trigger_transition", 80},
    };
    for (const auto& [name, code] : spots)
    {
        // The presence check comes first because at() throws for an unknown name, which would hide
        // which entry is missing.
        ASSERT_EQ(codes.count(name), 1u) << name;
        EXPECT_EQ(codes.at(name), code) << name;
    }
    EXPECT_EQ(codes.count("Name"), 0u) << "names are case-sensitive";
}

// The overlap counts in both directions: "Vol" matches because "Volume" contains it, and "Volume2"
// matches because it contains "Volume". An empty text overlaps with whatever the set holds, but an
// empty set gives no match.
TEST(ParsingAidsTest, FindOverlappingName)
{
    struct Row
    {
        const char* mText;
        std::set<std::string> mNames;
        bool mFound;
        const char* mOverlapping;
    };

    const Row rows[] = {
        {"Vol", {"Gain", "Volume"}, true, "Volume"},
        {"Volume2", {"Volume"}, true, "Volume"},
        {"Volume", {"Volume"}, true, "Volume"},
        {"Pan", {"Gain", "Volume"}, false, ""},
        {"Anything", {}, false, ""},
        {"", {"B", "A"}, true, "A"}, // the first member in ascending order
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mText);
        // Starting from a stale value proves that a miss clears the output: "Pan" must leave an
        // empty string behind.
        std::string overlapping = "stale";
        EXPECT_EQ(FindOverlappingName(row.mText, row.mNames, overlapping), row.mFound);
        EXPECT_EQ(overlapping, row.mOverlapping);
    }
}

// A constant counts with its value rounded to the nearest whole number, which must then be 0 or 1:
// 0.5 gives true, 0.49 and -0.4 give false, and 2.0 is refused. The name works bare or inside
// "${...}", while an unclosed reference is refused.
TEST(ParsingAidsTest, ConstantStringToBool)
{
    struct Row
    {
        const char* mText;
        double mOn;    // the value of the constant "ON"
        int mExpected; // 0, 1, or -1 for a refusal
        // The tail of the refusal: the number when the constant was resolved, as in ": 2",
        // otherwise the text as it was written.
        const char* mQuoted;
    };

    const Row rows[] = {
        {"${ON}", 1.0, 1, ""},       {"ON", 1.0, 1, ""},        {"${ON}", 0.5, 1, ""},
        {"${ON}", 0.49, 0, ""},      {"${ON}", -0.4, 0, ""},    {"${ON}", 2.0, -1, ": 2"},
        {"${ON", 1.0, -1, ": ${ON"}, {"${}", 1.0, -1, ": ${}"}, {"true", 1.0, 1, ""},
        {"false", 1.0, 0, ""},       {"0", 1.0, 0, ""},         {"1", 1.0, 1, ""},
        {"yes", 1.0, -1, ": yes"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.mText) + " with ON=" + std::to_string(row.mOn));
        const ArithmeticConstants constants = {{"ON", row.mOn}};
        if (row.mExpected < 0)
        {
            try
            {
                ConstantStringToBool(row.mText, "param", "flag", constants);
                ADD_FAILURE() << "accepted";
            }
            catch (const CException& error)
            {
                // what() ends with the throw site in parentheses.
                const std::string message = error.what();
                // Searching backwards from position 0 can only match at the start, so this is a
                // prefix test that leaves the throw site after the bracket unchecked.
                EXPECT_EQ(message.rfind("Invalid argument for attribute flag in node param: "
                                        "required one of 0, false, 1, true instead of " +
                                            std::string(row.mQuoted) + "(",
                                        0),
                          0u)
                    << message;
            }
            // A refused row has no value to compare, and the call below would throw again outside
            // the try block.
            continue;
        }
        EXPECT_EQ(ConstantStringToBool(row.mText, "param", "flag", constants), row.mExpected == 1);
    }
    // The empty reference looks up the empty name.
    EXPECT_TRUE(ConstantStringToBool("${}", "param", "flag", ArithmeticConstants{{"", 1.0}}));
}

// XML forbids repeating an attribute within one tag, so this input holds the reader to being more
// tolerant than a strict parser. The load must still succeed, with "Second" replacing "First" and
// "dispaly_name" having no effect.
TEST(ParsingAidsTest, ARepeatedAttributeKeepsTheLaterOneAndAMisspeltOneIsIgnored)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Write("desc.xml", R"(<rootnode version="1.0.0">
<processor instance="engine" libname="engine" libpath="." libpath64="."/>
<vst>
  <param name="A" display_name="First" display_name="Second" dispaly_name="Typo"/>
  <param name="VST3_CtrlAllNotesOff" midicc="1"/>
  <param name="VST3_CtrlAllSoundsOff" midicc="1"/>
</vst>
<internal/>
</rootnode>)");
    // Processor registrations outlast a single test, so they are dropped before this description
    // registers its "engine".
    ProcessorDescriptors::ReleaseInstance();
    // Descriptor sets are looked up by instrument id through a static call, so an id of its own
    // keeps this set apart from others in the process.
    constexpr std::int32_t kId = 4711;
    ContentLoader loader(kId, true, HostType::Unknown);
    ASSERT_EQ(loader.Load(path), kLoaded);
    const InstrumentParamDesc& set = InstrumentParamDescArray::Find(kId);
    const auto index = set.GetValueIndexByName("A");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(set.GetDescriptor(*index).display_name, "Second");
}
