// The MIDI commands: hex texts, notes and control changes turned into complete messages and
// handed one by one to the standalone application (kind 3), and the bounded numbers they read.
#include "CLog.h"
#include "Remote/IRemoteControllerHost.h"
#include "Remote/RemoteController.h"
#include "VST3/IStandaloneHostListener.h"

#include <cctype>
#include <cstddef>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kNotStandalone = "Error: midi commands only available in standalone.";
// Channels are typed from zero, as they stand in the low four bits of a status byte: 0 to 15, not
// 1 to 16.
constexpr int32_t kChannelMaximum = 15;
// A MIDI data byte has its top bit clear, which leaves seven bits for the value.
constexpr int32_t kDataMaximum = 127;

/** The payload of a kind-3 message: one complete MIDI message. */
struct StandaloneMidiMessage
{
    uint64_t mSize = 0;
    // Borrowed from the vector that SendMidiBytes was given. A receiver that needs the bytes after
    // that vector is gone has to copy them.
    const uint8_t* mBytes = nullptr;
};

// The message crosses to the application as an untyped pointer with a size, so its layout is part
// of the interface. Reordering or adding fields stops the build here instead of changing what the
// receiver reads.
static_assert(sizeof(StandaloneMidiMessage) == 16);
static_assert(offsetof(StandaloneMidiMessage, mSize) == 0);
static_assert(offsetof(StandaloneMidiMessage, mBytes) == 8);

constexpr int32_t kMidiMessageKind = 3;

/** Length of the message a status byte begins; 0 for system exclusive, which ends at F7. */
std::size_t MessageLength(uint8_t status)
{
    // Expects a status of at least 0x80, which SendMidiBytes has checked. Three bytes cover 0x80
    // to 0xBF, pitch bend at 0xE0 and the song position at 0xF2.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
    {
        return 3;
    }
    // After the test above, a status below 0xE0 can only be 0xC0 to 0xDF: program change and
    // channel pressure, with one data byte.
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
    {
        return 2;
    }
    return status == 0xF0 ? 0 : 1;
}

int HexDigit(char c)
{
    // Holds for 0 to 9 and lower-case a to f: '9' gives 9 and 'f' gives 15. Capitals would give a
    // wrong value, so SendMidiText lowers the text and checks its characters first.
    return c <= '9' ? c - '0' : c - 'a' + 10;
}
} // namespace

// Reports every refusal as a logic_error whose text the callers append to their replies.
// Characters after the number are ignored, so "64x" reads as 64.
int32_t RemoteController::ParseBoundedInt(const std::string& text, int32_t maximum)
{
    int32_t value = 0;
    try
    {
        value = std::stoi(text);
    }
    catch (const std::invalid_argument&)
    {
        // A fixed text replaces that of std::stoi, whose wording differs between standard
        // libraries.
        throw std::logic_error("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::logic_error("stoi argument out of range");
    }
    // The bound is capped at 127 whatever the caller asks for, so an accepted value fits a data
    // byte.
    const int32_t bound = std::min(maximum, kDataMaximum);
    if (value < 0 || value > bound)
    {
        throw std::logic_error("must be between 0 and " + std::to_string(bound) + ".");
    }
    return value;
}

// Splits the bytes into messages and hands over each as soon as it is found complete. An error
// therefore does not take back earlier messages: 90 3C 7F 80 sends the note on and then reports
// the lone 80. An empty reply means success.
std::string RemoteController::SendMidiBytes(const std::vector<uint8_t>& bytes)
{
    IStandaloneHostListener* host =
        mController != nullptr ? mController->GetStandaloneApplication() : nullptr;
    if (host == nullptr)
    {
        return kNotStandalone;
    }
    std::size_t start = 0;
    while (start < bytes.size())
    {
        const uint8_t status = bytes[start];
        // Running status is not supported: each message has to bring its own status byte, even
        // when it repeats the previous one.
        if (status < 0x80)
        {
            CLog::Log(kVrkCategory, LogLevel::Warning, "midi refused: no status byte at ", start);
            return "Error: bad midi message : should start with a status byte";
        }
        std::size_t length = MessageLength(status);
        if (length == 0)
        {
            std::size_t end = start + 1;
            // System exclusive has no fixed length, so the end is searched for. F0 7E 01 F7 stops
            // at offset 3 and gives a length of 4, with both framing bytes included.
            while (end < bytes.size() && bytes[end] != 0xF7)
            {
                ++end;
            }
            if (end == bytes.size())
            {
                CLog::Log(kVrkCategory, LogLevel::Warning, "midi refused: SysEx without F7");
                return "Error: Unfinished SysEx: missing F7.";
            }
            length = end - start + 1;
        }
        else if (bytes.size() - start < length)
        {
            CLog::Log(kVrkCategory, LogLevel::Warning, "midi refused: short message at ", start);
            return "Error: bad midi message: length does not match status byte.";
        }
        const StandaloneMidiMessage message{length, bytes.data() + start};
        host->OnStandaloneHostMessage(kMidiMessageKind, &message, sizeof(message));
        // The length is at least 1 on every path that reaches this line, so the loop advances and
        // ends.
        start += length;
    }
    return {};
}

std::string RemoteController::SendMidiText(const std::string& text)
{
    if (mController == nullptr || mController->GetStandaloneApplication() == nullptr)
    {
        return kNotStandalone;
    }
    std::string lower = text;
    for (char& c : lower)
    {
        // The cast to unsigned char is required because std::tolower is undefined for negative
        // values, which a plain char may hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower.empty())
    {
        return "Error: empty midi message.";
    }
    // Blanks are refused too: the bytes must be written as one run, "903c7f" and not "90 3c 7f".
    if (lower.find_first_not_of("0123456789abcdef") != std::string::npos)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "midi refused: not hexadecimal (", lower.size(),
                  " characters)");
        return "Error: bad midi message: " + lower;
    }
    if (lower.size() % 2 != 0)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "midi refused: odd size ", lower.size());
        return "Error: bad midi message size (should be even): " + lower;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(lower.size() / 2);
    for (std::size_t index = 0; index < lower.size(); index += 2)
    {
        // Two digits make one byte, the high one first: "9a" becomes 9 * 16 + 10 = 154. The even
        // size checked above guarantees that the second digit exists.
        bytes.push_back(
            static_cast<uint8_t>(HexDigit(lower[index]) * 16 + HexDigit(lower[index + 1])));
    }
    return SendMidiBytes(bytes);
}

void RemoteController::FillNoteNames()
{
    static const char* const kPitchClasses[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                "F#", "G",  "G#", "A",  "A#", "B"};
    for (int32_t note = 0; note < 128; ++note)
    {
        // Note 60 gives 60 % 12 = 0 and 60 / 12 - 2 = 3, hence "C3". The range runs from "C-2" for
        // 0 to "G8" for 127, with the black keys spelled as sharps.
        mNoteNames.emplace(std::string(kPitchClasses[note % 12]) + std::to_string(note / 12 - 2),
                           note);
    }
}

std::string RemoteController::SendNotes(const Tokens& tokens)
{
    if (mController == nullptr || mController->GetStandaloneApplication() == nullptr)
    {
        return kNotStandalone;
    }
    const std::string usage = "Error: incorrect number of arguments in command 'note'.\nusage:\n" +
                              mCommands.at("note").mUsage;
    if (tokens.Count() < 4)
    {
        return usage;
    }
    const std::string& action = tokens.Get(1);
    if (action != "on" && action != "off")
    {
        return "Error: expected 'on' or 'off' after 'note'";
    }
    const bool on = action == "on";
    int32_t channel = 0;
    try
    {
        channel = ParseBoundedInt(tokens.Get(2), kChannelMaximum);
    }
    catch (const std::logic_error& error)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "note refused: channel ", error.what());
        return std::string("Error: bad channel: ") + error.what();
    }
    // Handled before the pairs are counted, because "note off 0 all" has four tokens and the test
    // below would refuse it.
    if (tokens.Get(3) == "all")
    {
        if (on)
        {
            return "Error: can't use 'all' for note on. Only note off.";
        }
        if (tokens.Count() > 4)
        {
            return usage;
        }
        // Controller 123 is All Notes Off in the MIDI standard; for channel 2 the message is B2 7B
        // 00.
        return SendMidiBytes({static_cast<uint8_t>(0xB0 + channel), 123, 0});
    }
    // Three leading words plus complete pairs make an odd count: "note on 0 C3 100" has five
    // tokens, and a sixth would be a note without a velocity.
    if (tokens.Count() < 5 || tokens.Count() % 2 == 0)
    {
        return usage;
    }
    if (mNoteNames.empty())
    {
        FillNoteNames();
    }
    const uint8_t status = static_cast<uint8_t>((on ? 0x90 : 0x80) + channel);
    std::vector<uint8_t> bytes;
    // Three bytes for each pair: seven tokens hold (7 - 3) / 2 = 2 pairs and need 6 bytes.
    bytes.reserve((tokens.Count() - 3) / 2 * 3);
    try
    {
        for (std::size_t index = 3; index + 1 < tokens.Count(); index += 2)
        {
            const auto name = mNoteNames.find(tokens.Get(index));
            // A known note name wins; anything else is read as a number from 0 to 127.
            const int32_t note = name != mNoteNames.end()
                                     ? name->second
                                     : ParseBoundedInt(tokens.Get(index), kDataMaximum);
            const int32_t velocity = ParseBoundedInt(tokens.Get(index + 1), kDataMaximum);
            bytes.push_back(status);
            bytes.push_back(static_cast<uint8_t>(note));
            bytes.push_back(static_cast<uint8_t>(velocity));
        }
    }
    catch (const std::logic_error& error)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "note refused: ", error.what());
        // All pairs are read before anything is sent, so one bad pair means that no note of the
        // command goes out.
        return std::string("Error: bad note/velo : ") + error.what();
    }
    return SendMidiBytes(bytes);
}

std::string RemoteController::SendControlChanges(const Tokens& tokens)
{
    if (mController == nullptr || mController->GetStandaloneApplication() == nullptr)
    {
        return kNotStandalone;
    }
    // The command word and the channel are followed by complete pairs, so the count is even and at
    // least four, as in "cc 0 7 100".
    if (tokens.Count() < 4 || tokens.Count() % 2 != 0)
    {
        return "Error: incorrect number of arguments in command 'cc'.\nusage:\n" +
               mCommands.at("cc").mUsage;
    }
    int32_t channel = 0;
    try
    {
        channel = ParseBoundedInt(tokens.Get(1), kChannelMaximum);
    }
    catch (const std::logic_error& error)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "cc refused: channel ", error.what());
        return std::string("Error: bad channel: ") + error.what();
    }
    std::vector<uint8_t> bytes;
    bytes.reserve((tokens.Count() - 2) / 2 * 3);
    try
    {
        for (std::size_t index = 2; index + 1 < tokens.Count(); index += 2)
        {
            const int32_t number = ParseBoundedInt(tokens.Get(index), kDataMaximum);
            const int32_t value = ParseBoundedInt(tokens.Get(index + 1), kDataMaximum);
            // The status byte is repeated for every pair because SendMidiBytes expects one at the
            // start of each message.
            bytes.push_back(static_cast<uint8_t>(0xB0 + channel));
            bytes.push_back(static_cast<uint8_t>(number));
            bytes.push_back(static_cast<uint8_t>(value));
        }
    }
    catch (const std::logic_error& error)
    {
        CLog::Log(kVrkCategory, LogLevel::Warning, "cc refused: ", error.what());
        return std::string("Error: bad cc/value: ") + error.what();
    }
    // Reached only when every pair was valid, so a bad value late in the list sends none of the
    // changes.
    return SendMidiBytes(bytes);
}
} // namespace Kestavo::ZuzevuvEda
