/*
 * Limits a polyphony parameter so that polyphony times unison voices stays within the largest
 * configured polyphony. Create reads the element and the constructor validates the parameters and
 * caches the voice count of each unison item. Afterwards UpdateViewFromModel is the entry point:
 * it turns a changed parameter into member state, may restore a remembered polyphony, and ends in
 * Constrain, which lowers the polyphony and reports the items out of reach. The code relies on the
 * voice list being non-empty and ascending.
 */
#include "actions/UnisonPolyConstrainer.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kConstrainerPrefix = "[UnisonPolyConstrainer] ";

/** The base-10 integer at the start of a text (leading blanks allowed); empty without digits. */
std::optional<int64_t> LeadingDecimal(std::string_view text)
{
    // The cast to unsigned char matters: isspace and isdigit are undefined for negative char
    // values.
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
    {
        ++start;
    }
    size_t digits = start;
    if (digits < text.size() && (text[digits] == '-' || text[digits] == '+'))
    {
        ++digits;
    }
    // Rejects "", "-" and "abc", while "8 voices" passes. The parse below starts at the sign, not
    // at the digit, so "-3" stays negative.
    if (digits == text.size() || std::isdigit(static_cast<unsigned char>(text[digits])) == 0)
    {
        return std::nullopt;
    }
    return DeclarativeUI::LeadingInteger(text.substr(start));
}

// Saturates instead of wrapping: 5000000000 becomes 2147483647.
int32_t ToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

// Ascending, as Constrain needs it. Create sorts a custom list, but the constructor does not, so a
// direct caller must pass a sorted one.
const std::vector<int32_t>& UnisonPolyConstrainer::DefaultPolyVoices()
{
    static const std::vector<int32_t> voices{1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
    return voices;
}

UnisonPolyConstrainer::UnisonPolyConstrainer(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& parameterIds, std::vector<int32_t> polyVoices, bool invertPolyMode)
    : ISmartComponentListener(name)
    , IViewControlled(generator, parameterIds, nullptr)
    , mInvertPolyMode(invertPolyMode)
    , mParamIds(parameterIds)
    , mPolyVoices(std::move(polyVoices))
{
    if (mPolyVoices.empty())
    {
        KESTAVO_THROW(kConstrainerPrefix + name + ": poly-voices is empty");
    }
    // Must precede the lookups below, which index mParamIds by position.
    if (mParamIds.size() < 4)
    {
        KESTAVO_THROW(kConstrainerPrefix + name +
                      ": needs four parameters (poly mode, unison voices, "
                      "polyphony, unison)");
    }
    DeclarativeUI::IParameterController& unison = GetController(mParamIds[1]);
    if (!unison.IsDiscrete())
    {
        KESTAVO_THROW(std::string(kConstrainerPrefix) +
                      "Unison voices parameter must be discrete.");
    }
    const std::vector<std::string> items = unison.GetItemNames();
    if (items.size() != unison.GetItemCount())
    {
        KESTAVO_THROW(std::string(kConstrainerPrefix) +
                      "Unison voices list must have as many elements as "
                      "unison voices parameters discrete values.");
    }
    // Parsed once here, so that a later unison change only has to index mUnisonItemVoices.
    for (const std::string& item : items)
    {
        const std::optional<int64_t> voices = LeadingDecimal(item);
        if (!voices)
        {
            KESTAVO_THROW(std::string(kConstrainerPrefix) +
                          "Error converting unison voices parameter list to number, ensure "
                          "strings can be cast to integers.");
        }
        // The largest polyphony is divided by it.
        if (*voices < 1)
        {
            KESTAVO_THROW(kConstrainerPrefix + name + ": unison voice count " + item +
                          " is below 1");
        }
        mUnisonItemVoices.push_back(ToInt(*voices));
    }
    if (GetController(mParamIds[2]).GetItemCount() > mPolyVoices.size())
    {
        KESTAVO_THROW(kConstrainerPrefix + name +
                      ": the polyphony parameter has more items than poly-voices");
    }
    RegisterSignal("DisableItem", &mDisableItem);
}

UnisonPolyConstrainer::~UnisonPolyConstrainer()
{
    mDisableItem.disconnect_all_slots();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
UnisonPolyConstrainer::Create(const XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // Puts the main parameter at position 0, the poly-mode switch: main 7 with ids 3, 4, 5 gives
    // 7, 3, 4, 5. An id of -1 means there is none.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    // The element's own attributes: styles are not consulted.
    const bool invert =
        ReadBoolAttribute("invert-poly-mode", node, nullptr, false, shared.GetDoubleConstants());
    std::vector<int32_t> voices = DefaultPolyVoices();
    if (const XmlAttribute* list = GetAttributeFromNodeOrStyle("poly-voices", node, nullptr))
    {
        voices.clear();
        const std::string text = AttributeText(list);
        size_t start = 0;
        // The <= lets an empty last piece be seen: "1,2," and an empty text both throw instead of
        // being accepted silently.
        while (start <= text.size())
        {
            const size_t end = std::min(text.find(',', start), text.size());
            const std::optional<int64_t> value =
                LeadingDecimal(std::string_view(text).substr(start, end - start));
            if (!value)
            {
                KESTAVO_THROW(kConstrainerPrefix + name + ": poly-voices piece '" +
                              text.substr(start, end - start) + "' is not an integer");
            }
            voices.push_back(ToInt(*value));
            start = end + 1;
        }
        // Item positions refer to the sorted list: "8,1,4" makes item 0 one voice and item 2
        // eight.
        std::sort(voices.begin(), voices.end());
    }
    return std::make_unique<UnisonPolyConstrainer>(name, shared.GetParameterControllerGenerator(),
                                                   ids, std::move(voices), invert);
}

// Without a generator or a preset manager, nothing counts as loading.
bool UnisonPolyConstrainer::IsPresetLoading() const
{
    const IPresetManager* presets =
        GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return presets != nullptr && presets->IsLoadingPreset();
}

// Maps the index to 0..1: with the ten default voices, index 7 (8 voices) becomes 7/9. A notified
// write could return as a polyphony change and replace the remembered value by the lowered one.
void UnisonPolyConstrainer::SetPolyphonyItem(size_t index)
{
    const size_t last = mPolyVoices.size() - 1;
    const float value = last == 0 ? 0.0f : static_cast<float>(index) / static_cast<float>(last);
    SetValue(mParamIds[2], value, false);
}

void UnisonPolyConstrainer::UpdateViewFromModel(int32_t id)
{
    if (id == mParamIds[0])
    {
        const float value = GetController(id).GetValue();
        mPolyMode = mInvertPolyMode ? value < 0.5f : value > 0.0f;
        Constrain(false);
        return;
    }
    if (id == mParamIds[2])
    {
        const size_t item = GetController(id).GetItemIndex();
        mCurrentPolyphony = mPolyVoices.at(std::min(item, mPolyVoices.size() - 1));
        mRememberedPolyphony = mCurrentPolyphony;
        // Until this first happens, the remembered value is only the initial 1 and must not be
        // restored.
        mPolyphonyNotSet = false;
        Constrain(false);
        return;
    }
    if (id != mParamIds[1] && id != mParamIds[3])
    {
        Constrain(false);
        return;
    }
    const bool loading = IsPresetLoading();
    if (id == mParamIds[1])
    {
        const size_t item = GetController(id).GetItemIndex();
        mUnisonVoices = mUnisonItemVoices.at(std::min(item, mUnisonItemVoices.size() - 1));
        mUnisonOn = mUnisonVoices != 1;
    }
    else
    {
        mUnisonOn = GetController(id).GetValue() > 0.5f;
    }
    // The search leaves out the last entry, so a miss yields the last index and never the end: 32
    // voices give index 9 in the default list.
    if (!mUnisonOn && !loading && !mPolyphonyNotSet && mRememberedPolyphony != mCurrentPolyphony)
    {
        mCurrentPolyphony = mRememberedPolyphony;
        const size_t candidates = mPolyVoices.size() - 1;
        const auto found =
            std::find(mPolyVoices.begin(), mPolyVoices.begin() + static_cast<ptrdiff_t>(candidates),
                      mRememberedPolyphony);
        SetPolyphonyItem(static_cast<size_t>(found - mPolyVoices.begin()));
    }
    // Outside preset loading, a unison change is applied even with poly mode off; this also
    // re-enables all items once unison is off.
    Constrain(!loading);
}

void UnisonPolyConstrainer::Constrain(bool force)
{
    if (!((!IsPresetLoading() && mPolyMode) || force))
    {
        return;
    }
    const size_t n = mPolyVoices.size();
    // The constructor refuses counts below 1, so the divisor is never zero. With 3 unison voices,
    // 32 / 3 gives 10, and the loop below settles on 8 voices, index 7.
    const int32_t cap = mPolyVoices.back() / mUnisonVoices;
    size_t index = n - 1;
    int32_t allowed = cap;
    if (cap < mPolyVoices.front())
    {
        // Nothing fits: the smallest polyphony, every other item out of reach.
        index = 0;
        allowed = mPolyVoices.front();
    }
    else
    {
        // If cap equals the largest polyphony, no pair matches and the initial last index stands.
        for (size_t i = 0; i + 1 < n; ++i)
        {
            if (mPolyVoices[i] <= cap && cap < mPolyVoices[i + 1])
            {
                index = i;
                allowed = mPolyVoices[i];
                break;
            }
        }
    }
    // The value is remembered before it is overwritten; in the other order the lowered one would
    // be saved.
    if (mUnisonOn && mCurrentPolyphony > allowed)
    {
        mRememberedPolyphony = mCurrentPolyphony;
        mCurrentPolyphony = allowed;
        SetPolyphonyItem(index);
    }
    // Reports every item, not just changed ones, so earlier disabled items are released. With
    // index 7, items 8 and 9 are sent as disabled.
    for (size_t j = 0; j < n; ++j)
    {
        Emit(&mDisableItem, static_cast<int>(j), mUnisonOn && j > index ? 1 : 0);
    }
}
} // namespace Kestavo::JuceKestavoLib
