// The console's parameter commands: set, get and show_macro by parameter name, the completion of
// names and values, and the mapping trees of the macros.
#include "Macros/ParamMappingMgr.h"
#include "Params/IParamManager.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"
#include "Params/ParamInterface.h"
#include "Remote/IRemoteControllerHost.h"
#include "Remote/RemoteController.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <locale.h>
#include <optional>
#include <set>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The source the controller gives its own programmatic changes; the console's edits are such. */
constexpr int32_t kConsoleChangeSource = 2;
constexpr const char* kSlotPrefix = "_Slot";
constexpr const char* kNoController = "Error: no access to controller.";
/** Mappings nest a few levels (macro, slot macro, parameter): a deeper tree is a cycle. */
constexpr int32_t kMaxMappingDepth = 16;

/** "%f" printed in the C locale: hosts change LC_NUMERIC. */
std::string Real(double value)
{
    return FormatFixed(value, 6);
}

/** The number at the start of `text` as C's strtof reads it in the C locale; nothing when none. */
std::optional<float> ReadLeadingFloat(const std::string& text)
{
    // Created once and kept for the life of the process. If the creation fails, the plain strtof
    // below reads with the process locale instead.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = cLocale != static_cast<locale_t>(nullptr) ? strtof_l(begin, &end, cLocale)
                                                                  : std::strtof(begin, &end);
    // Text after the number is not an error here. SetParamFromText depends on that: "0.5n" has to
    // yield 0.5 while the suffix is still there to be examined.
    if (end == begin)
    {
        return std::nullopt;
    }
    return value;
}

/** A decimal integer as strtol reads one, within 32 bits; nothing when none or too large. */
std::optional<int32_t> ReadLeadingInteger(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would otherwise look like a range error.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

/** The number after "_Slot" as atoi reads it, saturated instead of overflowing. */
int64_t ReadSlotNumber(const std::string& name)
{
    // The name must already be known to begin with the prefix, since the pointer moves past it
    // unchecked. "_Slot2_Gain" gives 2 and "_SlotX" gives 0.
    const char* begin = name.c_str() + std::strlen(kSlotPrefix);
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    return end == begin ? 0 : value;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix cannot match, and leaving here keeps the loop from reading
    // past its end.
    if (text.size() < prefix.size())
    {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index)
    {
        if (std::tolower(static_cast<unsigned char>(text[index])) !=
            std::tolower(static_cast<unsigned char>(prefix[index])))
        {
            return false;
        }
    }
    return true;
}

uint32_t SlotOfCommand(const std::string& name)
{
    // The slot is coded in the last character of the command word: "set1" addresses slot 1, while
    // "set" falls through to the main slot, 0.
    if (!name.empty() && name.back() == '1')
    {
        return 1;
    }
    if (!name.empty() && name.back() == '2')
    {
        return 2;
    }
    return 0;
}

/** The index of a discrete parameter's normalized value among `count` items. */
int64_t DiscreteIndex(float normalized, std::size_t count)
{
    // An empty list would make count - 1 wrap around, and converting NaN to an integer is
    // undefined, so both are answered with 0 first.
    if (count == 0 || !std::isfinite(normalized))
    {
        return 0;
    }
    // Four items and 0.5 give index 2. A value of 1.0 scales to 4 and is clamped to 3, the last
    // item. SetParamFromText divides by count - 1 instead, yet indexes survive the trip: 2 of 4 is
    // stored as 0.667, scales to 2.67 and is cut back to 2.
    const double scaled = std::trunc(static_cast<double>(normalized) * static_cast<double>(count));
    return static_cast<int64_t>(std::clamp(scaled, 0.0, static_cast<double>(count - 1)));
}

const InstrumentParamDescProxy& DescriptorProxy()
{
    // One proxy serves all lookups; it is constructed on first use, and the language makes that
    // initialization thread-safe.
    static const InstrumentParamDescProxy proxy;
    return proxy;
}

/** A name resolved in a slot: its id and descriptor. */
struct FoundParam
{
    ParamId mId = 0;
    // Borrowed from the descriptor proxy and not owned. FindParam sets it in every result it
    // returns, so callers dereference it without a test.
    const ParameterDescriptors* mDescriptor = nullptr;
};

std::optional<FoundParam> FindParam(const IRemoteControllerHost& controller, uint32_t slot,
                                    const std::string& name)
{
    // Slots run from 0, the main one, to 2; a higher number counts as a name that was not found.
    if (slot > 2)
    {
        return std::nullopt;
    }
    const int32_t instrument = controller.GetSlotInstrumentId(slot);
    // In the main slot "_Slot<n>_" picks slot n; a number that does not fit is part of the name.
    const std::optional<ParamId> id = slot == 0 ? GetParamIdByQualifiedName(instrument, name)
                                                : GetParamIdByName(instrument, slot, name);
    if (!id)
    {
        return std::nullopt;
    }
    return FoundParam{*id, &DescriptorProxy().GetDescriptor(*id, instrument)};
}
} // namespace

// Takes one of three routes: raw bytes for data parameters, a normalized value when the text ends
// in "n", or otherwise a list index or a value in the parameter's own range. Nothing is written
// unless the value passes the checks of its route.
std::string RemoteController::SetParamFromText(uint32_t slot, const std::string& name,
                                               const std::string& value)
{
    if (mController == nullptr)
    {
        return kNoController;
    }
    // The test for an empty value also protects value.back() further down, which is undefined on
    // an empty string.
    if (name.empty() || value.empty())
    {
        return "Error: empty argument.\n";
    }
    const std::optional<FoundParam> found = FindParam(*mController, slot, name);
    if (!found)
    {
        return "Error: invalid parameter name: " + name + "\n";
    }
    const ParameterDescriptors& descriptor = *found->mDescriptor;
    IParamManager& parameters = mController->GetParamManager();

    // Decided before any number is read, so that bytes which look like a number or end in "n" are
    // stored as they are.
    if (descriptor.mDefaultValue.IsData())
    {
        std::string bytes = value;
        const std::size_t expected = descriptor.mDefaultValue.GetSize();
        if (!descriptor.HasFlag(ParamFlag::variablesize))
        {
            if (bytes.size() > expected)
            {
                return "Error: data is too big for this parameter. Expected Data Size: " +
                       std::to_string(expected) + "\n";
            }
            // Data of fixed size is filled up with zero bytes: "abc" for a parameter of 8 bytes is
            // stored with five zeros behind it. Variable-size data skips both the limit and the
            // filling.
            bytes.resize(expected, '\0');
        }
        parameters.SetParamValue(kConsoleChangeSource, found->mId,
                                 ParamValue(bytes.data(), bytes.size()));
        return "\"" + name + "\" -> \"" + value + "\"\n";
    }

    const std::optional<float> number = ReadLeadingFloat(value);
    // strtof also accepts the words "nan" and "inf" and turns an overflow into infinity, so a
    // successful read does not yet mean a usable number.
    if (!number || std::isnan(*number) || *number == std::numeric_limits<float>::infinity())
    {
        return "Error: incorrect value for param " + name + ": " + value + "\n";
    }
    const float typed = *number;
    // The suffix "n" marks a value that is already normalized. It bypasses the mapping and, for
    // lists, the index check: "0.5n" is stored as 0.5.
    if (value.back() == 'n')
    {
        if (!(typed >= 0.0f && typed <= 1.0f))
        {
            return "Error: bad normalized value for param " + name + ": " + value + "\n";
        }
        parameters.SetParamValue(kConsoleChangeSource, found->mId, ParamValue(typed));
        return "\"" + name + "\" -> " + Real(typed) + "n\n";
    }

    float normalized = 0.0f;
    if (descriptor.mIsList)
    {
        const std::size_t count = descriptor.GetItemList().GetCount();
        // The fraction is cut off before the range test, so 2.9 selects item 2 and -0.5 counts as
        // 0. With an empty list every index is refused.
        const double index = std::trunc(static_cast<double>(typed));
        if (index < 0.0 || index >= static_cast<double>(count))
        {
            return "Error: bad discrete value for param " + name + ": " + value + ".\nParam has " +
                   std::to_string(count) + " values.\n";
        }
        // The first item maps to 0 and the last to 1: index 2 of five items is 2 / 4 = 0.5. A
        // single item is stored as 0, which avoids dividing by zero.
        normalized = count > 1 ? static_cast<float>(index / static_cast<double>(count - 1)) : 0.0f;
    }
    else
    {
        const float minimum = descriptor.mapping.GetMin();
        const float maximum = descriptor.mapping.GetMax();
        // Both ends of the range are accepted. Values outside it are refused and not clamped, so
        // the mapping receives nothing beyond its limits.
        if (!(typed >= minimum && typed <= maximum))
        {
            return "Error: bad mapped value for param " + name + ": " + value +
                   ".\nShould be between " + Real(minimum) + " and " + Real(maximum) + ".\n";
        }
        normalized = descriptor.mapping.ToNormalized(typed);
    }
    parameters.SetParamValue(kConsoleChangeSource, found->mId, ParamValue(normalized));
    return "\"" + name + "\" -> " + Real(typed) + " (" + Real(normalized) + "n)\n";
}

std::string RemoteController::GetParamAsText(uint32_t slot, const std::string& name) const
{
    if (mController == nullptr)
    {
        return kNoController;
    }
    if (name.empty())
    {
        return "Error: empty argument.\n";
    }
    const std::optional<FoundParam> found = FindParam(*mController, slot, name);
    if (!found)
    {
        return "Error: invalid parameter name: " + name + "\n";
    }
    const ParameterDescriptors& descriptor = *found->mDescriptor;
    if (descriptor.mDefaultValue.IsData())
    {
        std::string bytes;
        // A parameter that is not found leaves the text empty; the reply then has the name and no
        // content.
        if (const ParamInterface* parameter = mController->FindParamOrNull(found->mId))
        {
            const ParamValue& current = parameter->GetValue();
            if (current.IsData())
            {
                bytes.assign(reinterpret_cast<const char*>(current.GetData()), current.GetSize());
            }
            else
            {
                // The descriptor's default is data but the current value can still be a number;
                // its raw float bytes are then returned in place of text.
                const float content = current.GetFloat();
                bytes.assign(reinterpret_cast<const char*>(&content), sizeof(content));
            }
        }
        return name + ": " + bytes + "\n";
    }
    const float normalized = mController->GetParamValue(found->mId);
    // A list shows its item index, everything else its mapped value, and the normalized value
    // follows in brackets. With five items and 0.5 the index is trunc(2.5) = 2, printed as
    // "2.000000(0.500000)".
    const double mapped =
        descriptor.mIsList
            ? static_cast<double>(DiscreteIndex(normalized, descriptor.GetItemList().GetCount()))
            : static_cast<double>(descriptor.mapping.FromNormalized(normalized));
    return name + ": " + Real(mapped) + "(" + Real(normalized) + ")\n";
}

std::string RemoteController::CompleteParamName(uint32_t slot, const std::string& prefix)
{
    if (mController == nullptr)
    {
        return {};
    }
    // The slot is used as an index into mParamNameSets below, so it has to be checked first.
    if (slot >= kNameSetCount)
    {
        return {};
    }
    // Held until the reply is built, because the loop walks the same set that another call might
    // be filling.
    std::lock_guard<std::mutex> lock(mParamNameSetsLock);
    ParamNameSet& names = mParamNameSets[slot];
    // Filled on the first request for a slot. When no description is found the set stays empty,
    // and the next request tries again.
    if (names.empty())
    {
        std::cout << "Creating param names set." << std::endl;
        if (const InstrumentParamDesc* set =
                FindInstrumentParamDesc(mController->GetSlotInstrumentId(slot)))
        {
            for (const ParameterDescriptors& descriptor : set->GetVstDescriptors())
            {
                names.insert(descriptor.name);
            }
            for (const ParameterDescriptors& descriptor : set->GetInternalDescriptors())
            {
                names.insert(descriptor.name);
            }
        }
    }
    // The names that begin with the prefix in any case lie together in the set's order.
    std::string reply;
    bool first = true;
    // Stopping at the first mismatch works only while the set's order ignores case; a
    // case-sensitive order could place other names between "Gain" and "gain 2". An empty prefix
    // matches every name and lists the whole set.
    for (auto name = prefix.empty() ? names.begin() : names.lower_bound(prefix);
         name != names.end() && StartsWithNoCase(*name, prefix); ++name)
    {
        reply += (first ? "" : "\n") + *name;
        first = false;
    }
    return reply;
}

std::string RemoteController::CompleteParamValue(uint32_t slot, const std::string& name) const
{
    if (mController == nullptr)
    {
        return {};
    }
    const std::optional<FoundParam> found = FindParam(*mController, slot, name);
    // Data parameters have no range to offer, so they get the same empty reply as an unknown name.
    if (!found || found->mDescriptor->mDefaultValue.IsData())
    {
        return {};
    }
    const ParameterDescriptors& descriptor = *found->mDescriptor;
    const float normalized = mController->GetParamValue(found->mId);
    if (descriptor.mIsList)
    {
        const std::size_t count = descriptor.GetItemList().GetCount();
        // The count is made signed before 1 is subtracted, so an empty list prints -1 as its upper
        // end and not a huge number. Five items print "Range:0...4".
        return "Range:0..." + std::to_string(static_cast<int64_t>(count) - 1) +
               "\nCurrent:" + std::to_string(DiscreteIndex(normalized, count));
    }
    return "Range:" + Real(descriptor.mapping.GetMin()) + "..." +
           Real(descriptor.mapping.GetMax()) +
           "\nCurrent:" + Real(descriptor.mapping.FromNormalized(normalized));
}

std::vector<std::string> RemoteController::GetMappedParamNames() const
{
    if (mController == nullptr)
    {
        return {};
    }
    std::vector<std::string> names;
    const ParamMappingMgr* mappings = mController->GetParamMappingMgr();
    if (mappings == nullptr)
    {
        return names;
    }
    // A parameter mapped in more than one slot is named once. The ids come out in ascending order,
    // which is not alphabetical, so ShowMacroCommand sorts the names itself.
    std::set<ParamId> ids;
    for (uint32_t slot = 0; slot < kNameSetCount; ++slot)
    {
        for (const auto& entry : mappings->GetSlot(slot).mMappables)
        {
            ids.insert(entry.first);
        }
    }
    names.reserve(ids.size());
    for (const ParamId id : ids)
    {
        names.push_back(GetParamDisplayName(id));
    }
    return names;
}

std::string RemoteController::GetParamDisplayName(ParamId id) const
{
    if (mController == nullptr)
    {
        return {};
    }
    const std::string& name = mController->GetParamManager().GetParamDescriptor(id).name;
    // The bit that marks internal parameters is removed before the division; left in, it would be
    // counted into the slot number. An id of 2 * kParamSlotStride is in slot 2, and its name gets
    // the prefix "_Slot2_".
    const uint32_t slot = (id & ~kInternalParamBit) / kParamSlotStride;
    return slot == 0 ? name : kSlotPrefix + std::to_string(slot) + "_" + name;
}

// Appends one parameter and, below it, the parameters it is mapped to, calling itself with one
// level less for each. The caller has already written the indentation and arrow, so the text
// starts with the name; "indent" applies to the lines underneath.
void RemoteController::PrintMappingTree(std::string& text, ParamId id, int32_t depth,
                                        const std::string& indent) const
{
    if (mController == nullptr)
    {
        return;
    }
    text += GetParamDisplayName(id) + " (" + Real(mController->GetParamValue(id)) + "n)";
    // The cap ends the recursion even when mappings form a loop: a requested depth of 100 becomes
    // 16.
    depth = std::min(depth, kMaxMappingDepth);
    // With no depth left, the parameter is printed without looking at its mappings, so this line
    // does not tell whether it has any. A zero or negative request stops here at once.
    if (depth <= 0)
    {
        text += "\n";
        return;
    }
    std::vector<ParamId> targets;
    if (const ParamMappingMgr* mappings = mController->GetParamMappingMgr())
    {
        ParamId target = 0;
        // Targets are read by rising index until GetMapping returns false; the limit of 4096 ends
        // the loop even if it keeps returning true.
        while (targets.size() < 4096 && mappings->GetMapping(id, target, targets.size()))
        {
            targets.push_back(target);
        }
    }
    if (targets.empty())
    {
        text += " -> empty";
    }
    text += "\n";
    for (std::size_t index = 0; index < targets.size(); ++index)
    {
        const bool last = index + 1 == targets.size();
        text += indent + "  |-> ";
        // Both continuations are six characters wide, like the arrow, so deeper levels line up.
        // The bar is kept while siblings follow and dropped after the last one.
        PrintMappingTree(text, targets[index], depth - 1, indent + (last ? "      " : "  |   "));
    }
}

std::string RemoteController::SetParamsCommand(const Tokens& tokens)
{
    // The command word plus complete name and value pairs make an odd count, at least three.
    if (tokens.Count() < 3 || tokens.Count() % 2 == 0)
    {
        return UsageError(tokens);
    }
    const uint32_t slot = SlotOfCommand(tokens.Get(0));
    std::string reply;
    for (std::size_t index = 1; index + 1 < tokens.Count(); index += 2)
    {
        // Pairs are applied one after another. A pair that fails adds its error to the reply and
        // does not stop or undo the others.
        reply += SetParamFromText(slot, tokens.Get(index), tokens.Get(index + 1));
    }
    return reply;
}

std::string RemoteController::SetParamsCompletion(const Tokens& tokens, std::size_t index)
{
    // An index equal to the count is allowed: it stands for a word that has not been started yet.
    if (index > tokens.Count())
    {
        return "Error: internal autocompletion error";
    }
    const uint32_t slot = SlotOfCommand(tokens.Get(0));
    // Names stand at odd positions and values at even ones. For "set Gain 0.5", index 1 completes
    // the name and index 2 describes the values of the name before it.
    return index % 2 == 1 ? CompleteParamName(slot, tokens.Get(index))
                          : CompleteParamValue(slot, tokens.Get(index - 1));
}

std::string RemoteController::GetParamsCommand(const Tokens& tokens) const
{
    if (tokens.Count() < 2)
    {
        return UsageError(tokens);
    }
    const uint32_t slot = SlotOfCommand(tokens.Get(0));
    std::string reply;
    for (std::size_t index = 1; index < tokens.Count(); ++index)
    {
        // An unknown name adds its error line to the reply, and the remaining names are still
        // read.
        reply += GetParamAsText(slot, tokens.Get(index));
    }
    return reply;
}

std::string RemoteController::GetParamsCompletion(const Tokens& tokens, std::size_t index)
{
    // Every argument of a get command is a name, so the position needs no distinction as it does
    // in SetParamsCompletion.
    return CompleteParamName(SlotOfCommand(tokens.Get(0)), tokens.Get(index));
}

std::string RemoteController::ShowMacroCommand(const Tokens& tokens) const
{
    // Without a depth argument the tree shows a macro and its direct targets, one level down.
    int32_t depth = 1;
    if (!tokens.Get(2).empty())
    {
        const std::optional<int32_t> parsed = ReadLeadingInteger(tokens.Get(2));
        if (!parsed)
        {
            return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
        }
        depth = *parsed;
    }
    std::vector<std::string> names;
    if (!tokens.Get(1).empty())
    {
        names.push_back(tokens.Get(1));
    }
    else
    {
        names = GetMappedParamNames();
        // The names arrive in order of their ids and are sorted here as plain text, so capitals
        // come before small letters.
        std::sort(names.begin(), names.end());
    }
    std::string reply;
    for (const std::string& name : names)
    {
        std::optional<ParamId> id;
        const bool prefixed = name.compare(0, std::strlen(kSlotPrefix), kSlotPrefix) == 0;
        const int64_t slot = prefixed ? ReadSlotNumber(name) : 0;
        // Slot numbers from 3 up are skipped without a line in the reply, unlike names that cannot
        // be found.
        if (slot >= 3)
        {
            continue;
        }
        if (slot >= 1)
        {
            // The name is passed with its prefix, because the qualified lookup reads the slot from
            // it. The instrument loaded in that slot decides which names exist.
            id = GetParamIdByQualifiedName(
                mController->GetSlotInstrumentId(static_cast<uint32_t>(slot)), name);
        }
        else
        {
            // This instrument's own table, without slot offset.
            id = GetParamValueIndexByName(kOwnInstrumentId, name);
        }
        if (!id)
        {
            // A name that cannot be resolved gets a line of its own, and the loop goes on with the
            // rest.
            reply += name + " [param not found]\n";
            continue;
        }
        PrintMappingTree(reply, *id, depth, "");
    }
    return reply;
}

std::string RemoteController::ShowMacroCompletion(const Tokens& tokens, std::size_t index) const
{
    // Completion is offered for the name alone; the depth that may follow gets an empty reply.
    return index == 1 ? CompleteFromCandidates(GetMappedParamNames(), tokens.Get(1), false)
                      : std::string();
}
} // namespace Kestavo::ZuzevuvEda
