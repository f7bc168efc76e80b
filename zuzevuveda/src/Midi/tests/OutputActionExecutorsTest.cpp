/*
 * Pins the exact MIDI bytes that each kind of output action sends, and the text encoders used for
 * the keyboard's screen. Rows() builds a table of actions, patch ids, values and expected
 * messages; the fixture runs each row through a real OutputMidiManager whose port records the
 * sends. Further tests check the log lines, and the last three call the encoding functions
 * directly. One manager serves all rows of a test, so Run clears the recording and sets the patch
 * ids before each action.
 */
#include "Midi/OutputActionExecutors.h"

#include "LogCapture.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using Bytes = std::vector<uint8_t>;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

// Fills in the type, version and single item id, and leaves the other fields at their defaults.
// Rows pass -1 when the action uses a list of ids or has no item.
OutputAction Make(OutputActionType type, int32_t version, int32_t item)
{
    OutputAction action;
    action.mType = type;
    action.mVersion = version;
    action.mItemId = item;
    return action;
}

// Passes the length along with the pointer, so a text may hold zero bytes.
ParamValue Text(const std::string& text)
{
    return ParamValue(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Joins the parts in order, for messages with a long run of equal characters between header and
// F7.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

/** One row: the action, the manager's patch ids, the value, and every message sent. */
struct ExecutorRow
{
    const char* mName;
    OutputAction mAction;
    int32_t mPv;
    int32_t mPg;
    ParamValue mValue;
    std::vector<Bytes> mSent;
};

// Each row states the complete list of messages, so an empty list means that the action must send
// nothing. To add a case, push a row here; the table test also checks its framing and 7-bit range.
std::vector<ExecutorRow> Rows()
{
    using T = OutputActionType;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<ExecutorRow> rows;
    {
        OutputAction on = Make(T::SetValue, 2, 5);
        // A set on-value replaces the parameter value: 100 goes out as 0x64 for 0.0 and 0.7 alike.
        // The patch id 3 appears in the message, while the 9 does not.
        on.mOnValue = 100;
        for (const float x : {0.0f, 0.7f})
        {
            rows.push_back(
                {"set_value 2 onValue",
                 on,
                 3,
                 9,
                 ParamValue(x),
                 {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x02, 0x03, 0x00, 0x05, 0x64, 0xF7}}});
        }
    }
    // The version 1 message is shorter: it has no patch id, and the item id 2 stands just before
    // the value.
    const auto shortValue = [](uint8_t v) -> Bytes
    { return {0xF0, 0x00, 0x3A, 0x5C, 0x02, 0x02, 0x03, 0x02, v, 0xF7}; };
    rows.push_back(
        {"set_value 1 x 1", Make(T::SetValue, 1, 2), 0, 0, ParamValue(1.0f), {shortValue(0x7F)}});
    // 0.5 * 127 = 63.5 is rounded up to 64, which is 0x40.
    rows.push_back(
        {"set_value 1 x 0.5", Make(T::SetValue, 1, 2), 0, 0, ParamValue(0.5f), {shortValue(0x40)}});
    // A NaN has to become 0 and the infinities the ends of the range, because converting such
    // floats to an integer directly is undefined.
    rows.push_back(
        {"set_value 1 NaN", Make(T::SetValue, 1, 2), 0, 0, ParamValue(nan), {shortValue(0x00)}});
    rows.push_back(
        {"set_value 1 +inf", Make(T::SetValue, 1, 2), 0, 0, ParamValue(inf), {shortValue(0x7F)}});
    rows.push_back(
        {"set_value 1 -inf", Make(T::SetValue, 1, 2), 0, 0, ParamValue(-inf), {shortValue(0x00)}});
    {
        OutputAction discrete = Make(T::SetValue, 1, 2);
        // With three steps the value is a step number and is not scaled to 127: 0.5 * (3 - 1)
        // gives 1.
        discrete.mDiscreteValueCount = 3;
        const std::pair<float, uint8_t> cases[] = {{0.0f, 0}, {0.5f, 1}, {1.0f, 2}};
        for (const auto& [x, v] : cases)
        {
            rows.push_back(
                {"set_value 1 discrete", discrete, 0, 0, ParamValue(x), {shortValue(v)}});
        }
    }
    {
        OutputAction list = Make(T::SetValue, 1, -1);
        // The value picks one entry of the list. First each nonzero id is set to 0, then the
        // picked one to 127: 0.9 picks the third entry, 6, so three messages go out. An id of 0
        // sends nothing.
        list.mItemIds = {4, 0, 6};
        const auto item = [](uint8_t id, uint8_t v) -> Bytes
        { return {0xF0, 0x00, 0x3A, 0x5C, 0x02, 0x02, 0x03, id, v, 0xF7}; };
        rows.push_back({"set_value list 0.9",
                        list,
                        0,
                        0,
                        ParamValue(0.9f),
                        {item(4, 0), item(6, 0), item(6, 0x7F)}});
        // 0.5 picks the middle entry, whose id is 0, so the two clearing messages are all that is
        // sent.
        rows.push_back(
            {"set_value list 0.5", list, 0, 0, ParamValue(0.5f), {item(4, 0), item(6, 0)}});
        list.mUseMultipleItems = true;
        // With this flag the action sends nothing; the log test below checks the error line it
        // leaves.
        rows.push_back({"set_value multiple items", list, 0, 0, ParamValue(0.9f), {}});
    }
    const auto led = [](uint8_t v) -> Bytes
    { return {0xF0, 0x00, 0x3A, 0x5C, 0x02, 0x08, 0x03, 0x07, v, 0xF7}; };
    // A LED is either 0 or 127, and exactly one half still counts as off.
    rows.push_back({"set_led 0.5", Make(T::SetLed, 1, 7), 0, 0, ParamValue(0.5f), {led(0)}});
    rows.push_back({"set_led 0.51", Make(T::SetLed, 1, 7), 0, 0, ParamValue(0.51f), {led(0x7F)}});
    // The wide value has 14 bits, high seven first. 1.0 gives 16383, or 7F 7F; 0.5 gives 8191.5,
    // rounded to 8192 = 64 * 128, or 40 00.
    const auto wide = [](uint8_t msb, uint8_t lsb) -> Bytes
    { return {0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x0A, 0x03, 0x00, 0x04, msb, lsb, 0xF7}; };
    rows.push_back({"set_value_wide 1",
                    Make(T::SetValueWide, 2, 4),
                    3,
                    0,
                    ParamValue(1.0f),
                    {wide(0x7F, 0x7F)}});
    rows.push_back({"set_value_wide 0.5",
                    Make(T::SetValueWide, 2, 4),
                    3,
                    0,
                    ParamValue(0.5f),
                    {wide(0x40, 0x00)}});
    // The screen takes text, so a float sends no message at all.
    rows.push_back({"lcd 2 float", Make(T::Lcd, 2, -1), 0, 1, ParamValue(0.5f), {}});
    rows.push_back({"lcd 2 text",
                    Make(T::Lcd, 2, -1),
                    0,
                    1,
                    Text("AB"),
                    {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x01, 0x60, 0x41, 0x42, 0xF7}}});
    // Built with a count, because a plain "\0" literal would give an empty string instead of one
    // zero byte.
    rows.push_back({"lcd 2 one 00", Make(T::Lcd, 2, -1), 0, 1, Text(std::string(1, '\0')), {}});
    // The screen's payload: its characters in the keyboard's set (accented letters as their
    // base letters, others as "?"), one byte each; its numbers, bytes that are no UTF-8 (a
    // control number), masked to 7 bits as before, never a command of their own.
    rows.push_back(
        {"lcd 2 bytes F7 90",
         Make(T::Lcd, 2, -1),
         0,
         1,
         Text("\xF7\x90\x3C\x7F"),
         {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x01, 0x60, 0x77, 0x10, 0x3C, 0x7F, 0xF7}}});
    // The euro sign is three bytes in UTF-8 but one character, so it gives a single "?".
    rows.push_back(
        {"lcd 2 accented name",
         Make(T::Lcd, 2, -1),
         0,
         1,
         Text("\xC3\x89t\xC3\xA9 \xE2\x82\xAC"),
         {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x01, 0x60, 'E', 't', 'e', ' ', '?', 0xF7}}});
    // 150 two-byte characters are 150 characters on the keyboard, cut to 99.
    {
        std::string accents;
        for (int i = 0; i < 150; ++i)
        {
            accents += "\xC3\xA0";
        }
        rows.push_back({"lcd 2 150 accented characters",
                        Make(T::Lcd, 2, -1),
                        0,
                        1,
                        Text(accents),
                        {Concat({{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x01, 0x60},
                                 Bytes(99, 'a'),
                                 {0xF7}})}});
    }
    // Plain ASCII has the same limit of 99 characters as the accented text above.
    rows.push_back(
        {"lcd 2 150 bytes",
         Make(T::Lcd, 2, -1),
         0,
         1,
         Text(std::string(150, 'a')),
         {Concat(
             {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x01, 0x60}, Bytes(99, 'a'), {0xF7}})}});
    {
        OutputAction lcd = Make(T::Lcd, 3, -1);
        // Both header numbers exceed seven bits and are masked: 0x85 becomes 05 and 0x81 becomes
        // 01. The literal is split because "\xC3A" would be read as one longer hex escape. C3
        // followed by "A" is not valid UTF-8, so it is masked to 43 and the "A" is kept.
        lcd.mSubCommandId = 0x85;
        rows.push_back(
            {"lcd 3 masks",
             lcd,
             0,
             0x81,
             Text("\xC3"
                  "A"),
             {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x01, 0x05, 0x43, 0x41, 0xF7}}});
        rows.push_back({"lcd 3 float", lcd, 0, 0x81, ParamValue(0.5f), {}});
    }
    {
        OutputAction colour = Make(T::SetLedColorString, 3, 3);
        // Colour parts go from eight bits to the range 1 to 127: FF becomes 7F and 00 becomes 01,
        // not 00. The number after the comma is the last byte before F7.
        colour.mValueTexts = {"FF0000,2"};
        rows.push_back({"colour form",
                        colour,
                        0,
                        0,
                        ParamValue(0.0f),
                        {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x03, 0x03, 0x7F, 0x01,
                          0x01, 0x02, 0xF7}}});
        // A leading "#" and lower-case digits are accepted, and a missing count is sent as 0.
        colour.mValueTexts = {"#00ff00"};
        rows.push_back({"colour form #",
                        colour,
                        0,
                        0,
                        ParamValue(0.0f),
                        {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x03, 0x03, 0x01, 0x7F,
                          0x01, 0x00, 0xF7}}});
        // An unreadable count becomes 0, and the colour is still sent.
        colour.mValueTexts = {"0000FF,x"};
        rows.push_back({"colour form bad count",
                        colour,
                        0,
                        0,
                        ParamValue(0.0f),
                        {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x03, 0x03, 0x01, 0x01,
                          0x7F, 0x00, 0xF7}}});
        // The count is a 7-bit byte: clamped, never its low 8 bits.
        for (const auto& [count, sent] : std::vector<std::pair<std::string, uint8_t>>{
                 {"127", 0x7F}, {"128", 0x7F}, {"200", 0x7F}, {"-5", 0x00}})
        {
            colour.mValueTexts = {"000000," + count};
            rows.push_back({"colour form count",
                            colour,
                            0,
                            0,
                            ParamValue(0.0f),
                            {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x00, 0x03, 0x03, 0x01,
                              0x01, 0x01, sent, 0xF7}}});
        }
        colour.mValueTexts.clear();
        // An empty list of texts must send nothing, whatever the value is.
        rows.push_back({"colour form no texts", colour, 0, 0, ParamValue(0.0f), {}});
        OutputAction text = Make(T::SetLedColorString, 2, 3);
        // Cut to 98, one less than on the screen rows, because the item id takes one byte. Both
        // forms end at the same length: 10 + 98 + 1 and 9 + 99 + 1 are 109 bytes.
        text.mValueTexts = {std::string(120, 'b')};
        rows.push_back({"text form",
                        text,
                        0,
                        2,
                        ParamValue(0.0f),
                        {Concat({{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x02, 0x16, 0x03},
                                 Bytes(98, 'b'),
                                 {0xF7}})}});
        // A text with the bytes F7 90 3C 7F: as they stand they would end the message and play
        // note 60 at velocity 127. Each byte that is no character goes out as "?".
        text.mValueTexts = {"Caf\xC3\xA9\xF7\x90\x3C\x7F"};
        // Differs from the "lcd 2 bytes F7 90" row, where stray bytes are masked to 77 and 10
        // instead of replaced.
        rows.push_back({"text form name with F7 90",
                        text,
                        0,
                        2,
                        ParamValue(0.0f),
                        {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x04, 0x02, 0x16, 0x03, 'C', 'a', 'f',
                          'e', '?', '?', 0x3C, 0x7F, 0xF7}}});
    }
    {
        OutputAction connect = Make(T::Connect, 3, 1);
        connect.mSubCommandId = 1;
        // Both values expect the same message: connecting does not depend on the value.
        for (const float x : {0.0f, 1.0f})
        {
            rows.push_back({"connect",
                            connect,
                            0,
                            1,
                            ParamValue(x),
                            {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x01, 0x01, 0x01, 0xF7}}});
        }
    }
    {
        OutputAction property = Make(T::SetProperty, 3, -1);
        property.mItemIds = {0, 2};
        property.mSubCommandId = 4;
        property.mIndex = 5;
        // A list of ids without the multiple-items flag sends nothing here.
        rows.push_back({"set_property classic", property, 3, 0, ParamValue(0.5f), {}});
        property.mUseMultipleItems = true;
        // With the flag, one message goes out for each id, and unlike the set_value list an id of
        // 0 is sent too. The value is again 14 bits, so 0.5 is 40 00, after the index 5.
        const auto item = [](uint8_t id) -> Bytes {
            return {0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00,
                    0x03, 0x04, id,   0x05, 0x40, 0x00, 0xF7};
        };
        rows.push_back(
            {"set_property items", property, 3, 0, ParamValue(0.5f), {item(0), item(2)}});
    }
    {
        OutputAction soft = Make(T::SoftConnect, 3, -1);
        soft.mSubCommandId = 2;
        rows.push_back({"soft_connect",
                        soft,
                        0,
                        1,
                        ParamValue(1.0f),
                        {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x00, 0x01, 0x02, 0x01, 0xF7}}});
    }
    // Numbers of eight bits from a description are masked, never commands of their own.
    rows.push_back({"set_value item 200",
                    Make(T::SetValue, 2, 200),
                    0x90,
                    0,
                    ParamValue(0.0f),
                    {{0xF0, 0x00, 0x3A, 0x5C, 0x7F, 0x42, 0x02, 0x10, 0x00, 0x48, 0x00, 0xF7}}});
    return rows;
}

// Gives each test its own manager with a recording port at index 0 and data folders that do not
// depend on the machine. mManager is declared last and so destroyed first, while the factory that
// records its port's calls still exists.
class OutputActionExecutorsTest : public ::testing::Test
{
protected:
    OutputActionExecutorsTest()
    {
        // The members, mManager included, are already built at this point, so the two variables
        // apply to what is read from here on, not to the manager's construction.
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        OutputMidiManagerTestAccess::SetPort(mManager, mFactory.OpenPortByIndex(0));
    }

    // Returns just this row's messages. Clear() drops the earlier ones but leaves the port usable,
    // and the patch ids must be set first because they become bytes of the message.
    std::vector<Bytes> Run(const ExecutorRow& row)
    {
        mFactory.Clear();
        OutputMidiManagerTestAccess::SetPatchIds(mManager, row.mPv, row.mPg);
        mManager.ExecuteAction(row.mAction, row.mValue);
        return mFactory.SentMessages();
    }

    TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    TestSupport::RecordingMidiOutputPortFactory mFactory;
    OutputMidiManager mManager{nullptr};
};

TEST_F(OutputActionExecutorsTest, TheBytesOfEveryExecutor)
{
    for (const ExecutorRow& row : Rows())
    {
        const std::vector<Bytes> sent = Run(row);
        EXPECT_EQ(sent, row.mSent) << row.mName << "\n"
                                   << TestSupport::DescribeMidiRecording(mFactory.Calls());
        // Checks the sent bytes apart from the table, so a row with a wrong expectation cannot let
        // a broken message through.
        for (const Bytes& message : sent)
        {
            // front() and back() need a byte to read, and two are the least that can hold F0 and
            // F7.
            ASSERT_GE(message.size(), 2u) << row.mName;
            EXPECT_EQ(message.front(), 0xF0) << row.mName;
            EXPECT_EQ(message.back(), 0xF7) << row.mName;
            // Leaves out the first and last byte. Anything from 0x80 up in between would be a
            // status byte and break up the message.
            for (size_t i = 1; i + 1 < message.size(); ++i)
            {
                EXPECT_LT(message[i], 0x80) << row.mName << " byte " << i;
            }
        }
    }
}

TEST_F(OutputActionExecutorsTest, TheListsAndRefusalsAreLogged)
{
    OutputAction list = Make(OutputActionType::SetValue, 1, -1);
    list.mItemIds = {4, 0, 6};
    LogCapture capture;
    mManager.ExecuteAction(list, ParamValue(0.9f));
    // The line lists the whole list as configured, id 0 included, although no message is sent for
    // that id.
    EXPECT_TRUE(
        capture.Contains("midi", LogLevel::Debug, "SetValue: set itemids [4,0,6] values to 0."));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Debug, "SetValue: set itemid 6 value to 127"));

    list.mUseMultipleItems = true;
    mManager.ExecuteAction(list, ParamValue(0.9f));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "SetValue: mUseMultipleItems support not implemented."));
    // The same action, still with its list and the flag set, is reused for the wide form, which
    // must name itself in its own error line.
    list.mType = OutputActionType::SetValueWide;
    list.mVersion = 2;
    mManager.ExecuteAction(list, ParamValue(0.9f));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "SetValueWide: mUseMultipleItems support not implemented."));
    OutputAction property = Make(OutputActionType::SetProperty, 3, -1);
    property.mItemIds = {1};
    mManager.ExecuteAction(property, ParamValue(0.9f));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "SetProperty: Group ids classic behavior not implemented."));
    mManager.ExecuteAction(Make(OutputActionType::Lcd, 2, -1), Text("Hi"));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Info, "[DisplayString] Hi"));
}

TEST_F(OutputActionExecutorsTest, AMaskedByteIsLoggedOncePerAction)
{
    OutputAction list = Make(OutputActionType::SetLed, 2, -1);
    list.mItemIds = {200, 201};
    LogCapture capture;
    mManager.ExecuteAction(list, ParamValue(1.0f));
    // Two messages clear ids 200 and 201, then 1.0 picks the last entry and lights 201.
    EXPECT_EQ(mFactory.SentMessages().size(), 3u);
    size_t warnings = 0;
    for (const auto& line : capture.Lines())
    {
        // The comparison gives a bool, which adds 0 or 1.
        warnings += line.mLevel == LogLevel::Warning &&
                    line.mText.find("masked to 7 bits") != std::string::npos;
    }
    // All three messages hold a masked id (200 becomes 0x48, 201 becomes 0x49), yet the warning
    // appears once for the whole action.
    EXPECT_EQ(warnings, 1u);
}

TEST(HardwareScreenEncodingTest, TextsAreSentInTheKeyboardsCharacters)
{
    std::string ascii;
    // Starts at 0, so the zero byte and the control characters must also pass unchanged.
    for (int c = 0; c < 0x80; ++c)
    {
        ascii.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(ToHardwareText(ascii), ascii);
    // Literals are split where the next letter is a hex digit, such as "d" or "e", which the
    // escape before it would swallow. The backslash in "?\?<" keeps the three characters from
    // forming a trigraph in older language modes. F7 90 gives two "?", but the overlong pair C0 AF
    // gives one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x87\xC3\x91", "AEIOUCN"},
        {"\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\xA7\xC3\xB1\xC3\xBF", "aeioucny"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xC5\xA0koda \xC4\x8C"
         "esk\xC3\xA1",
         "Lodz Skoda Ceska"},
        {"Stra\xC3\x9F"
         "e \xC3\x86 \xC5\x92",
         "Stra?e ? ?"},
        {"\xE2\x82\xAC 5 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9", "? 5 ?? ?"},
        {"\xF7\x90\x3C\x7F", "?\?<\x7F"},
        {"cut \xC3", "cut ?"},
        {"\xC0\xAF overlong", "? overlong"},
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(ToHardwareText(text), expected) << text;
        for (const char c : ToHardwareText(text))
        {
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << text;
        }
    }
}

TEST(HardwareScreenEncodingTest, NamesAreCutAndCentredByTheKeyboardsCharacters)
{
    std::string accents;
    for (int i = 0; i < 20; ++i)
    {
        accents += "\xC3\xA9";
    }
    // With Kept, stray bytes stay as they are, while real characters are still converted: the é
    // between them becomes "e".
    EXPECT_EQ(ToHardwareText("\xF7\x90\xC3\xA9\x81", StrayBytes::Kept), "\xF7\x90"
                                                                        "e\x81");
    // A one-letter label takes 9 bytes, and 20 characters add 19 more. Counted in UTF-8 bytes it
    // would be 39 more.
    EXPECT_EQ(EncodeButtonLabels({{{accents, 1, 2}, {"B", 3, 4}, {"C", 5, 6}, {"D", 7, 8}}}).size(),
              1u + 4u * 9u + 19u);
    // The length byte is 2, the number of characters after conversion.
    EXPECT_EQ(EncodeTitledText(1, "\xF7\x90"),
              (Bytes{0x01, 0x01, 0x01, 0x00, 0x02, '?', '?', 0x00}));
    // Three characters in a width of 7 leave 2 spaces on each side; counting the 5 UTF-8 bytes
    // would leave 1.
    EXPECT_EQ(CenterText("\xC3\xA9t\xC3\xA9", 7), "  ete  ");
}

TEST(HardwareScreenEncodingTest, Encoders)
{
    // Fields come out by ascending number, not in the order given. Each is its number, its text
    // cut to 16 characters and a closing zero.
    EXPECT_EQ(EncodeScreenFields({{2, "world"}, {1, std::string(20, 'x')}}),
              Concat({{0x01}, Bytes(16, 'x'), {0x00, 0x02, 'w', 'o', 'r', 'l', 'd', 0x00}}));
    // After the leading 03 each label has a 9-byte block. In the first, the second number (2)
    // follows 0x10, the text follows 0x11 and the first number (1) follows 0x12, each part closed
    // by a zero.
    const Bytes labels = EncodeButtonLabels({{{"A", 1, 2}, {"B", 3, 4}, {"C", 5, 6}, {"D", 7, 8}}});
    EXPECT_EQ(Bytes(labels.begin(), labels.begin() + 11),
              (Bytes{0x03, 0x10, 0x02, 0x00, 0x11, 'A', 0x00, 0x12, 0x01, 0x00, 0x20}));
    EXPECT_EQ(labels.size(), 1u + 4u * 9u);
    // The blocks start at 1, 10, 19 and 28, so this is the first byte of the fourth.
    EXPECT_EQ(labels[28], 0x40);
    EXPECT_EQ(EncodeTitledText(5, "Hi"), (Bytes{0x01, 0x01, 0x05, 0x00, 0x02, 0x48, 0x69, 0x00}));
    // Of 9 - 4 = 5 spare places 2 go left and 3 right: the odd one is put at the end.
    EXPECT_EQ(CenterText("abcd", 9), "  abcd   ");
    // A text longer than the width is cut at its end, not centred.
    EXPECT_EQ(CenterText("abcdefghijk", 9), "abcdefghi");
    EXPECT_EQ(CenterText("abcdefgh", 9), "abcdefgh ");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
