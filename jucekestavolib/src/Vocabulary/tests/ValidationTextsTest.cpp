/*
 * Checks the message and repair texts of the validation kinds, going through the lookup functions
 * with plain numbers that a small helper turns into kinds. Chosen messages are compared in full,
 * while loops over the whole range check that each kind has a message and that only 10 to 14 have
 * a repair text. Numbers just outside the range are included to fix what the two lookups do with
 * them.
 */
#include "Vocabulary/ValidationTexts.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

using namespace Kestavo::JuceKestavoLib;

namespace
{
// The enum has a fixed underlying type, so a number without an enumerator, even -1 or 48, is still
// a valid value. The out-of-range checks below depend on that.
ValidationErrorType Kind(std::int32_t number)
{
    return static_cast<ValidationErrorType>(number);
}

struct MessageCase
{
    std::int32_t kind;
    const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << "kind " << c.kind;
}

class ValidationMessageTest : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(ValidationMessageTest, MessageOfAKind)
{
    EXPECT_EQ(GetValidationErrorMessage(Kind(GetParam().kind)), GetParam().message);
}

// The texts must match exactly, including the blank at the end of kind 0. Kind 29 is the one row
// built from the forbidden word, so changing that constant changes this expectation too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidationMessageTest,
    ::testing::Values(MessageCase{0, "Comment shoud start with a capital letter "},
                      MessageCase{1, "Comment shoud finish with '.'"},
                      MessageCase{16, "Preset have custom CalvenorV control panel assignments"},
                      MessageCase{17, "Guideline"}, MessageCase{20, "No comments"},
                      MessageCase{29, "The preset name shouldn't contain the word \"kestavo\""},
                      MessageCase{36, "Invalid PresetData Version for file"},
                      MessageCase{37, "Invalid PresetDataVersion for file"},
                      MessageCase{41, "Invalid effect in an effect slot"},
                      MessageCase{47, "Preset contains negative parameter values"}));

TEST(ValidationTextsTest, EveryKindHasAMessage)
{
    // The size and the loop work together: 48 rows, with each number from 0 to 47 found, leave no
    // room for a row outside the range.
    EXPECT_EQ(ValidationErrorMessages().size(), 48u);
    for (std::int32_t kind = kFirstValidationErrorType; kind <= kLastValidationErrorType; ++kind)
        EXPECT_FALSE(GetValidationErrorMessage(Kind(kind)).empty()) << kind;
    for (const std::int32_t outside : {48, -1, 1000})
        EXPECT_THROW(GetValidationErrorMessage(Kind(outside)), std::out_of_range) << outside;
}

TEST(ValidationTextsTest, OnlyTheBulkRepairsHaveADescription)
{
    // Starts one below the first kind and ends one above the last, so both ends of the range are
    // shown to give nothing rather than throw.
    for (std::int32_t kind = -1; kind <= 48; ++kind)
    {
        const std::optional<std::string> description = GetValidationFixDescription(Kind(kind));
        EXPECT_EQ(description.has_value(), kind >= 10 && kind <= 14) << kind;
        if (description.has_value())
        {
            EXPECT_LT(kind, kFirstReportOnlyKind);
        }
    }
    EXPECT_EQ(GetValidationFixDescription(Kind(12)),
              "Reset Min-Max to 0-1 and change macro value while keeping the parameter value "
              "when it's possible");
    // Kind 12 is left out because its text has no full stop at the end; it is compared in full
    // above.
    for (const std::int32_t kind : {10, 11, 13, 14})
        EXPECT_EQ(GetValidationFixDescription(Kind(kind))->back(), '.') << kind;
    EXPECT_EQ(GetValidationFixDescription(Kind(14)), "Set Parts to Active.");
}

TEST(ValidationTextsTest, ForbiddenWordMessage)
{
    // A word other than the constant shows that the text comes from the argument.
    EXPECT_EQ(MakeForbiddenWordMessage("brand"),
              "The preset name shouldn't contain the word \"brand\"");
}
} // namespace
