// ParamMappingMgr: bringing one slot's live mapping state in line with the parameter values a
// preset, a host state or a hardware change left behind, with the default mappings and macros
// of the configuration.

#include "CLog.h"
#include "CTiming.h"
#include "Macros/IMappingController.h"
#include "Macros/IMappingPresetSide.h"
#include "Macros/IMappingWidget.h"
#include "Macros/MappingTextNumbers.h"
#include "Macros/ParamMappingMgr.h"
#include "Macros/ParamMappingMgrParts.h"
#include "Vocabulary/ProductTable.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Version = std::array<int32_t, 3>;

// The first three dot-separated numbers of a version text; none for an empty text.
std::optional<Version> ParseVersion(const std::string& text)
{
    // An empty text gives no version at all rather than 0.0.0; OlderThan then counts it as older
    // than any reference.
    if (text.empty())
    {
        return std::nullopt;
    }
    Version version{0, 0, 0};
    size_t start = 0;
    for (size_t k = 0; k < 3 && start <= text.size(); ++k)
    {
        const size_t dot = text.find('.', start);
        try
        {
            // Without a further dot, dot is npos and the length stays far larger than the text, so
            // substr takes everything up to the end.
            version[k] = ParseMappingInt(text.substr(start, dot - start));
        }
        catch (const std::exception&)
        {
            // A part that cannot be read counts as 0, and the parts after it are still read.
            version[k] = 0;
        }
        if (dot == std::string::npos)
        {
            break;
        }
        start = dot + 1;
    }
    return version;
}

// Compares number by number from the left, so 5.10.0 is newer than 5.8.5 although it would sort
// before it as text. An equal version is not older, and a missing one is.
bool OlderThan(const std::optional<Version>& version, const Version& reference)
{
    return !version || *version < reference;
}

// Stands in when there is no preset manager. The object is static because callers bind a reference
// to it and keep using that reference after the call.
const JuceKestavoLib::PresetData& EmptyPreset()
{
    static const JuceKestavoLib::PresetData empty;
    return empty;
}

} // namespace

// Turns a text from the configuration into a value. An empty text gives the fallback; a text that
// throws while being read gives -1, not the fallback, so callers that write the result directly
// also write that -1.
float ParamMappingMgr::EvaluateFormula(const std::string& text, float fallback,
                                       const std::vector<std::pair<std::string, float>>& variables)
{
    if (text.empty())
    {
        return fallback;
    }
    try
    {
        // Without variables the text has to be a plain number; the expression evaluator is used
        // only when the caller supplies names, as ApplyDefaultMacro does with _CUR_.
        if (variables.empty())
        {
            return ParseMappingFloat(text);
        }
        std::map<std::string, double, std::less<>> table;
        for (const auto& [name, value] : variables)
        {
            table[name] = value;
        }
        return static_cast<float>(ArithmeticExpression::Evaluate(text, table));
    }
    catch (const std::exception&)
    {
        CLog::Log("parameters", LogLevel::Error, "Invalid formula ", text);
        return -1.0f;
    }
}

// Puts an inner point into a curve whose points are themselves parameters. Returns true only if
// the point was written; false means that the curve is too small, that the point already lies on
// it, or that there is no room for a third point.
bool ParamMappingMgr::AddCurvePoint(const MappingCurve& curve, float x, float y)
{
    const size_t count = curve.xCount;
    if (count < 2 || curve.yCount < 2)
    {
        CLog::Log("parameters", LogLevel::Error, "Mapping curve with fewer than two points");
        return false;
    }
    // The number of segments is stored as a fraction of the curve's point count: with 8 points,
    // 0.25 means 2 segments. The clamp to count - 1 keeps the index k + 1 below within the curve's
    // points even when the stored fraction is 1.
    const auto active = static_cast<size_t>(
        std::clamp(static_cast<int64_t>(static_cast<float>(count) * Value(curve.segmentCountId)),
                   int64_t{0}, static_cast<int64_t>(count) - 1));
    // A point already on an active segment would not change the shape. On the segment from (0, 0)
    // to (1, 1), the point (0.5, 0.5) satisfies the equation and is rejected. For a flat segment
    // at another height the division by zero gives infinity or NaN, which never equals x, so the
    // point counts as new.
    for (size_t k = 0; k < active; ++k)
    {
        const float x0 = Value(curve.xIds[k]);
        const float x1 = Value(curve.xIds[k + 1]);
        const float y0 = Value(curve.yIds[k]);
        const float y1 = Value(curve.yIds[k + 1]);
        if (x0 <= x && x <= x1 &&
            ((y0 == y1 && y1 == y) || x == x0 + (x1 - x0) * (y - y0) / (y1 - y0)))
        {
            return false;
        }
    }
    // Read before any write, because index 1 is overwritten below and its old value may have to
    // move to index 2.
    const float oldX1 = Value(curve.xIds[1]);
    const float oldY1 = Value(curve.yIds[1]);
    // With a single segment, point 1 is the end of the curve. It moves to index 2 so that the new
    // point can sit between start and end: (0, 0), (1, 1) plus (0.5, 0.8) becomes (0, 0), (0.5,
    // 0.8), (1, 1). A new point with the same x as the end replaces the end instead, and with more
    // segments point 1 is simply overwritten.
    if (active == 1 && x != oldX1)
    {
        if (count < 3 || curve.yCount < 3)
        {
            CLog::Log("parameters", LogLevel::Error, "Mapping curve has no room for a third point");
            return false;
        }
        // Two segments in the stored fraction form; with 8 points this is 0.25.
        Write(MappingSource::kDerived, curve.segmentCountId, 2.0f / static_cast<float>(count));
        Write(MappingSource::kDerived, curve.xIds[2], oldX1);
        Write(MappingSource::kDerived, curve.yIds[2], oldY1);
    }
    Write(MappingSource::kDerived, curve.xIds[1], x);
    Write(MappingSource::kDerived, curve.yIds[1], y);
    return true;
}

// Makes a target known to its family and subscribes this manager to it. The target is passed by
// reference because it is set to kNoTarget when the mapping would loop or the parameter cannot be
// listened to; the caller has to go on with the changed value.
void ParamMappingMgr::RegisterTarget(ParamId mappingParam, int32_t targetSlot, ParamId& target,
                                     MappingFamily& family, size_t index)
{
    if (target == kNoTarget)
    {
        if (index < family.targets.size())
        {
            family.targets[index] = kNoTarget;
        }
        return;
    }
    // Tested before the target enters the family or gets a listener, so a refused mapping leaves
    // neither behind.
    if (WouldLoop(At(family.sources, index), target))
    {
        CLog::Log("parameters", LogLevel::Error, "Mapping of ", static_cast<int32_t>(mappingParam),
                  " to ", static_cast<int32_t>(target), " would loop; it is cleared");
        SetMapping(mappingParam, targetSlot, kNoTarget, family, index);
        target = kNoTarget;
        return;
    }
    if (index < family.targets.size())
    {
        family.targets[index] = target;
    }
    // The record belongs to mLoadingSlot, so LoadCurrentSlot has to set that member before it
    // registers anything. A target shared by several mappings of one slot is subscribed only once.
    auto& listened = mSlots[mLoadingSlot].mListened;
    if (listened.count(target) != 0)
    {
        return;
    }
    try
    {
        mController.AddParamListener(target, this);
        // Recorded only after AddParamListener has returned; if that call throws, the target stays
        // out of the set and a later load tries again.
        listened.insert(target);
    }
    catch (const std::exception&)
    {
        CLog::Log("common", LogLevel::Error, "Mapped Param Id not found ",
                  static_cast<int32_t>(target));
        SetMapping(mappingParam, targetSlot, kNoTarget, family, index);
        target = kNoTarget;
    }
}

// Gives one destination of a macro its configured default: it finds the target, takes it away from
// other macros, then writes name, curve and range. The result comes back through target, while
// applied holds the entries gathered so far, which may have to lose a target that moves to this
// macro.
void ParamMappingMgr::ApplyDefaultMacro(MappingFamily& family, const MappingFamilyConfig& config,
                                        size_t index, uint32_t loadSlot, int32_t targetSlot,
                                        ParamId& target, std::vector<MappingEntry>& applied)
{
    const JuceKestavoLib::PresetData& preset =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : EmptyPreset();
    int32_t instrument = preset.GetInstrumentOfPart(static_cast<int32_t>(loadSlot));
    // Instrument 0 in the preset is taken as no instrument set for this part.
    if (instrument == 0)
    {
        instrument = mSlots[loadSlot].mInstrumentIndex; // no preset yet: the slot's instrument
    }
    // The number indexes the macro defaults below. On a value outside the table the method returns
    // before it changes anything, and the caller keeps the target it already had.
    if (instrument < 0 || instrument >= static_cast<int32_t>(kInstrumentTableSize))
    {
        CLog::Log("parameters", LogLevel::Error, "Instrument index ", instrument,
                  " is outside the instrument table");
        return;
    }
    const ParamId mappingParam = family.mappingParamIds[index];
    const ParamId source = At(family.sources, index);
    const auto& macros = mConfig.GetMacroDefaults()[static_cast<size_t>(instrument)];
    // Stays null when the configuration has no macro with this index for the instrument; the macro
    // is then cleared and gets an empty name.
    const DefaultMacro* entry =
        config.mIndex >= 0 && static_cast<size_t>(config.mIndex) < macros.size()
            ? &macros[static_cast<size_t>(config.mIndex)]
            : nullptr;
    // Empty means that no default exists for this destination, which clears the mapping further
    // down. That differs from a default whose parameter is not found: there the mapping is left as
    // it was.
    std::optional<ResolvedDestination> resolved;
    if (entry != nullptr && index < entry->destinations.size())
    {
        resolved = ResolveDestination(entry->destinations[index], instrument, loadSlot);
    }
    const SlotMapping& record = mSlots[loadSlot];
    const auto macro = static_cast<size_t>(std::max(config.mIndex, 0));

    if (resolved)
    {
        const ParamId found = mController.ResolveParamName(loadSlot, resolved->name);
        if (found != kNoTarget)
        {
            // A parameter may be driven by one macro destination only. The search therefore covers
            // the macros of every slot, not just those of the slot being loaded, and the family
            // names count from 1.
            const size_t macroCount = ItemCount("Macro Edited");
            for (uint32_t r = 0; r < kSlotCount; ++r)
            {
                for (size_t n = 0; n < macroCount; ++n)
                {
                    MappingFamily* other =
                        FindFamily(r, "Macro" + std::to_string(n + 1) + "_Mapped");
                    if (other == nullptr)
                    {
                        continue;
                    }
                    for (size_t j = 0; j < other->targets.size(); ++j)
                    {
                        // The destination being filled is skipped, as it may already hold this
                        // target from the stored mapping.
                        if ((other == &family && j == index) || other->targets[j] != found)
                        {
                            continue;
                        }
                        CLog::Log("macro", LogLevel::Error,
                                  "Safety handling of parameters shared between multiple macros "
                                  "- should never happen");
                        AssignTarget(At(other->sources, j), kNoTarget, static_cast<int32_t>(j));
                        // Entries gathered earlier in this load still name the target. Without
                        // clearing them, LoadCurrentSlot's second pass would apply it on behalf of
                        // the macro that has just lost it.
                        for (MappingEntry& e : applied)
                        {
                            if (e.target == found)
                            {
                                e.target = kNoTarget;
                            }
                        }
                    }
                }
            }
            SetMapping(mappingParam, targetSlot, found, family, index);
            // Read back from the family so that target follows what SetMapping left there; found
            // is used directly only when the family has no entry for this index.
            target = index < family.targets.size() ? family.targets[index] : found;
        }
        else if (!resolved->name.empty())
        {
            CLog::Log("parameters", LogLevel::Error, "ParamMappingMgr: Can't find parameter '",
                      resolved->name, "' in slot ", loadSlot);
        }
    }
    else
    {
        SetMapping(mappingParam, MappingFamilyConfig::kAnySlot, kNoTarget, family, index);
        target = kNoTarget;
        // Only the first destination decides on the macro's own value: a macro whose first
        // destination has no default goes back to 0, while gaps at later indexes leave it alone.
        if (index == 0 && macro < record.mMacroIds.size())
        {
            Write(MappingSource::kDerived, record.mMacroIds[macro], 0.0f);
        }
    }

    // The name belongs to the macro and not to a destination, so it is written once, with index 0.
    if (index == 0 && macro < record.mMacroNameIds.size() &&
        record.mMacroNameIds[macro] != kNoTarget)
    {
        std::string name = entry != nullptr ? entry->name : std::string();
        // A display parameter takes precedence over the fixed name; the text shown is then the
        // current text of that parameter in this slot.
        if (entry != nullptr && !entry->display_param_name.empty())
        {
            name = TextValue(mController.ResolveParamName(loadSlot, entry->display_param_name));
        }
        WriteText(record.mMacroNameIds[macro], name);
    }

    if (target == kNoTarget || !resolved)
    {
        return;
    }
    // Read before the curve and range are written, and offered to the formulas as _CUR_, so that a
    // default can be expressed relative to the value the target has now.
    const float current = Value(target);
    const std::vector<std::pair<std::string, float>> variables = {{"_CUR_", current}};
    const DestinationEnvelope& envelope = resolved->envelope;
    Write(MappingSource::kDerived, At(family.totalValueIds, index), current);
    if (index < family.curves.size())
    {
        const MappingCurve& curve = family.curves[index];
        if (curve.xCount >= 2 && curve.yCount >= 2)
        {
            const auto count = static_cast<float>(curve.xCount);
            // Starts from a straight line of one segment, from (0, env_ymin) to (1, env_ymax). It
            // has to be complete before AddCurvePoint runs, because that method reads the points
            // and the segment count back from the parameters.
            Write(MappingSource::kDerived, curve.segmentCountId, 1.0f / count);
            Write(MappingSource::kDerived, curve.xIds[0], 0.0f);
            Write(MappingSource::kDerived, curve.yIds[0],
                  EvaluateFormula(envelope.env_ymin, 0.0f, variables));
            Write(MappingSource::kDerived, curve.xIds[1], 1.0f);
            Write(MappingSource::kDerived, curve.yIds[1],
                  EvaluateFormula(envelope.env_ymax, 1.0f, variables));
            if (!envelope.env_ymid.empty())
            {
                // The default middle of (0.5, 0.5) on a line from 0 to 1 already lies on it, so
                // the curve keeps two points; an env_ymid of 0.8 bends it into three.
                AddCurvePoint(curve, EvaluateFormula(envelope.env_xmid, 0.5f, variables),
                              EvaluateFormula(envelope.env_ymid, 0.5f, variables));
            }
            else if (!envelope.steps.empty())
            {
                // A staircase of n steps needs n + 1 points. If the curve has fewer, the straight
                // line written above stays in place.
                const size_t n = envelope.steps.size();
                if (n + 1 > curve.xCount || n + 1 > curve.yCount)
                {
                    CLog::Log("parameters", LogLevel::Error, "Default macro destination with ", n,
                              " steps needs ", n + 1, " curve points; the curve offers ",
                              curve.xCount);
                }
                else
                {
                    for (size_t k = 0; k <= n; ++k)
                    {
                        // The last step is used twice so that the curve reaches x = 1. Four steps
                        // give x = 0, 0.25, 0.5, 0.75, 1 with the values of steps 0, 1, 2, 3, 3.
                        const std::string& step = envelope.steps[std::min(k, n - 1)];
                        Write(MappingSource::kDerived, curve.xIds[k],
                              static_cast<float>(k) / static_cast<float>(n));
                        Write(MappingSource::kDerived, curve.yIds[k],
                              EvaluateFormula(step, 0.0f, variables));
                    }
                    Write(MappingSource::kDerived, curve.segmentCountId,
                          static_cast<float>(n) / count);
                }
            }
        }
    }
    const float min = EvaluateFormula(envelope.min, 0.0f, variables);
    const float max = EvaluateFormula(envelope.max, 1.0f, variables);
    // Widens the range until it contains the current value and keeps its direction. With min 0.2,
    // max 0.6 and current 0.8 the result is 0.2 to 0.8; with the inverted range 0.9 to 0.1 and
    // current 0.95 it is 0.95 to 0.1.
    const float lower = min <= max ? std::min(current, min) : std::max(current, min);
    const float upper = min <= max ? std::max(current, max) : std::min(current, max);
    Write(MappingSource::kDerived, At(family.minValueIds, index), lower);
    Write(MappingSource::kDerived, At(family.maxValueIds, index), upper);
    UpdateMacroCurve(MappingSource::kInternal, config.mIndex, index);
    if (mPresetManager != nullptr && source != kNoTarget)
    {
        mPresetManager->StoreEngineParamValue(source, Value(source));
    }
}

// Works in two passes. The first walks the slot's families, settles each target from the stored
// mapping, a conversion or a default, registers it and notes it in applied. The second applies
// values and refreshes texts from those notes, since a later macro may still take a target from an
// earlier entry. The slot argument selects the slot only for an explicit request; otherwise the
// slot already in mLoadingSlot is loaded.
void ParamMappingMgr::LoadCurrentSlot(int32_t source, bool defaultMappings, bool defaultMacros,
                                      bool regenerate, uint32_t slot, MacroRequest request)
{
    const CTiming timing("LoadCurrentSlot " + std::to_string(slot) + " Mappings (" +
                             (defaultMappings ? "1" : "0") + ") and macros (" +
                             (defaultMacros ? "1" : "0") + ")",
                         "timing", LogLevel::Info);
    const uint32_t previousLoadingSlot = mLoadingSlot;
    if (request.isExplicit)
    {
        mLoadingSlot = slot;
    }
    const uint32_t load = mLoadingSlot;
    if (load >= kSlotCount)
    {
        return;
    }
    // Texts are cleared on all widgets of the slot first, so that a widget whose mapping has
    // disappeared does not keep its old label.
    for (auto& [id, widgets] : mSlots[load].mWidgets)
    {
        for (IMappingWidget* widget : widgets)
        {
            widget->SetMappingText({});
            widget->Repaint();
        }
    }

    const JuceKestavoLib::PresetData& preset =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : EmptyPreset();
    const int32_t part1 = preset.GetInstrumentOfPart(1);
    const int32_t part2 = preset.GetInstrumentOfPart(2);
    bool legacyStride = false;
    bool legacyMacro22 = false;
    bool legacyMacroSet = false;
    const bool converted =
        mPresetManager != nullptr && mPresetManager->IsCurrentPresetConvertedToMulti();
    // The id conversions concern only slot 0 of a multi preset that has not been converted, and
    // they depend on the version stored for part 0. Version 5.4.1, for instance, skips the stride
    // and instrument 22 conversions but can still need the one for the macro set. A missing
    // version qualifies for all of them.
    if (load == 0 && preset.id.mode == JuceKestavoLib::PresetDataId::eMode_Multi && !converted)
    {
        const auto version = ParseVersion(preset.GetInstrumentVersionOfPart(0));
        static constexpr std::array<int32_t, 8> kMacroSet = {71, 77, 78, 82, 84, 86, 96, 101};
        const auto inSet = [](int32_t instrument)
        { return std::find(kMacroSet.begin(), kMacroSet.end(), instrument) != kMacroSet.end(); };
        legacyStride = OlderThan(version, {5, 2, 0});
        legacyMacro22 = legacyStride && (part1 == 22 || part2 == 22);
        legacyMacroSet = OlderThan(version, {5, 8, 5}) && (inSet(part1) || inSet(part2));
    }
    // Looks up the parameter where an instrument's macros begin. If the instrument has no
    // descriptors or no such name the result is empty, and the conversions below leave the mapping
    // unchanged.
    const auto macroOneOf = [this](int32_t instrument) -> std::optional<ParamId>
    {
        const InstrumentParamDesc* set = mController.GetInstrumentDescriptors(instrument);
        const auto id = set != nullptr ? set->GetValueIndexByName("__Macro1") : std::nullopt;
        return id ? std::optional<ParamId>(*id) : std::nullopt;
    };

    std::vector<MappingEntry> applied;
    for (auto& [name, family] : mSlots[load].mFamilies)
    {
        const MappingFamilyConfig* config = mConfig.FindFamily(name);
        if (config == nullptr)
        {
            CLog::Log("parameters", LogLevel::Notice, "Can't find mapping family ", name);
            continue;
        }
        const int32_t targetSlot = config->mSlot == MappingFamilyConfig::kCurrentSlot
                                       ? static_cast<int32_t>(load)
                                       : config->mSlot;
        // A negative slot means that the family is not tied to one slot, so there is no instrument
        // to ask for and 0 is used.
        const int32_t targetInstrument = targetSlot < 0
                                             ? 0
                                             : static_cast<int32_t>(mController.GetSlotInstrumentId(
                                                   static_cast<uint32_t>(targetSlot)));
        const uint32_t page = GetCurrentMappingPage(config->mKind);
        // Without a page for the current instrument or slot the whole family is skipped: none of
        // its targets is registered or applied in this load.
        if (page >= config->mPages.size())
        {
            std::string where;
            if (config->mKind == MappingFamilyConfig::kPerInstrument)
            {
                where = JuceKestavoLib::GetInstrumentName(page, true) + " in instrument ";
            }
            else if (config->mKind == MappingFamilyConfig::kPerSlot)
            {
                where = std::to_string(page) + " in slot ";
            }
            CLog::Log("parameters", LogLevel::Error, "No mapping for param ", name, where);
            continue;
        }
        const DestinationList& destinations = config->mPages[page];
        const bool hardware = name == "__HW_Mapped__";
        const bool plain = name == "__Mapped__";
        ParamId previousSource = kNoTarget;
        int32_t ordinal = 0;
        for (size_t i = 0; i < family.mappingParamIds.size(); ++i)
        {
            const ParamId m = family.mappingParamIds[i];
            const ParamId src = At(family.sources, i);
            // Counts the mappings that share one source, which relies on equal sources standing
            // next to each other. Sources 7, 7, 7, 9 get the ordinals 0, 1, 2, 0. The second pass
            // finds a mapping again by source and ordinal.
            ordinal = src == kNoTarget || src != previousSource ? 0 : ordinal + 1;
            previousSource = src;

            ParamId v = GetMappedTarget(m, MappingFamilyConfig::kAnySlot);
            // For a family tied to one slot the stored id gets that slot's offset here: slot 2
            // adds two strides. The flag bit is masked out of the range test so that only the
            // number itself is compared; an id beyond the last slot is cleared.
            if (v != kNoTarget && targetSlot != MappingFamilyConfig::kAnySlot)
            {
                v += static_cast<ParamId>(targetSlot) * kParamSlotStride;
                if ((v & ~kInternalParamBit) >= kSlotCount * kParamSlotStride)
                {
                    CLog::Log("common", LogLevel::Error, "Incorrect mapped id ",
                              static_cast<int32_t>(v), " on slot ", load, " mapping_family ", name,
                              " idx ", i);
                    SetMapping(m, targetSlot, kNoTarget, family, i);
                    v = kNoTarget;
                }
            }
            if (i < family.targets.size())
            {
                family.targets[i] = v;
            }
            if (legacyStride && targetSlot == 0 && v != kNoTarget)
            {
                const ParamId x = v & ~kInternalParamBit;
                // Moves ids from a spacing of 60000 per slot to one of 1000000: 60005 becomes
                // 1000005 and 125000 becomes 2005000, while ids of slot 0 stay the same. The limit
                // covers three old slots, so an id from 180000 up is not shifted. This has to come
                // before the next two conversions, which split the id by the present stride.
                if (x < 180000)
                {
                    v = (x + (x / 60000) * 940000) | (v & kInternalParamBit);
                    SetMapping(m, 0, v, family, i);
                }
            }
            if (legacyMacro22 && load == 0 && v != kNoTarget)
            {
                const uint32_t part = GetSlotOfParamId(v);
                const ParamId local = v - part * kParamSlotStride;
                // The four old ids keep their order from the first macro on: 1182 becomes the
                // first macro's id plus 2.
                if (((part == 1 && part1 == 22) || (part == 2 && part2 == 22)) && local >= 1180 &&
                    local <= 1183)
                {
                    if (const auto first = macroOneOf(22))
                    {
                        v = part * kParamSlotStride + *first + (local - 1180);
                        SetMapping(m, targetSlot, v, family, i);
                    }
                }
            }
            if (legacyMacroSet && load == 0 && v != kNoTarget)
            {
                const uint32_t part = GetSlotOfParamId(v);
                const ParamId local = v - part * kParamSlotStride;
                // Parts other than 1 and 2 get instrument 0, which is not in the set, so their
                // mappings are not converted.
                const int32_t partInstrument = part == 1 ? part1 : part == 2 ? part2 : 0;
                static constexpr std::array<int32_t, 8> kMacroSet = {71, 77, 78, 82,
                                                                     84, 86, 96, 101};
                const bool inSet = std::find(kMacroSet.begin(), kMacroSet.end(), partInstrument) !=
                                   kMacroSet.end();
                const ParamId bits = local & ~kInternalParamBit;
                // Here the old macro ids carry the internal flag. The new id is built from slot,
                // first macro and offset, so the flag of the old id is not carried over: internal
                // 144 becomes the first macro's id plus 2.
                if (inSet && (local & kInternalParamBit) != 0 && bits >= 142 && bits <= 145)
                {
                    if (const auto first = macroOneOf(partInstrument))
                    {
                        v = part * kParamSlotStride + *first + (bits - 142);
                        SetMapping(m, targetSlot, v, family, i);
                    }
                }
            }

            // Regenerating restores the defaults only at indexes 1, 3, 5 and 7; the other indexes
            // keep their stored mapping unless all default mappings are asked for.
            const bool useDefault =
                defaultMappings || (regenerate && (i == 1 || i == 3 || i == 5 || i == 7));
            if (hardware && !request.isExplicit)
            {
                if (useDefault)
                {
                    if (i < destinations.size())
                    {
                        std::string parameter = destinations[i].name;
                        if (const auto selected = Reserved("MIDI Controller"))
                        {
                            const ParamItemList& items = Descriptor(*selected).GetItemList();
                            const auto n = static_cast<int64_t>(items.GetCount());
                            if (n > 0)
                            {
                                // Turns the normalised value into a list index: with 10 items,
                                // 0.37 gives 3, and 1.0 would give 10 and is held at 9.
                                const auto k = static_cast<size_t>(std::max<int64_t>(
                                    0,
                                    std::min<int64_t>(static_cast<int64_t>(static_cast<float>(n) *
                                                                           Value(*selected)),
                                                      n - 1)));
                                const std::string controller =
                                    items.mTexts.size() > k ? items.mTexts[k] : std::string();
                                // A layout for the selected controller replaces the general
                                // parameter name; without a match the general name stays.
                                for (const DestinationLayout& layout : destinations[i].layouts)
                                {
                                    if (layout.name == controller)
                                    {
                                        parameter = layout.param;
                                        break;
                                    }
                                }
                            }
                        }
                        const ParamId found =
                            targetSlot < 0 ? kNoTarget
                                           : mController.ResolveParamName(
                                                 static_cast<uint32_t>(targetSlot), parameter);
                        if (found != kNoTarget)
                        {
                            v = found;
                            SetMapping(m, targetSlot, v, family, i);
                            if (mPresetManager != nullptr && src != kNoTarget)
                            {
                                // The source takes over the value its new target has now, so the
                                // stored control position agrees with the parameter.
                                mPresetManager->StoreEngineParamValue(src, Value(found));
                            }
                        }
                        else if (!parameter.empty())
                        {
                            CLog::Log("parameters", LogLevel::Error,
                                      "ParamMappingMgr: Can't find parameter '", parameter,
                                      "' in slot ", targetSlot);
                        }
                    }
                }
                else
                {
                    // Sets the existing mapping again with the id as it stands after slot offset
                    // and conversion.
                    SetMapping(m, targetSlot, v, family, i);
                }
            }
            else if (plain && !request.isExplicit)
            {
                if (!useDefault)
                {
                    // A stored target that is not among the destinations of this page has its name
                    // added to listedNames.
                    if (v != kNoTarget)
                    {
                        const std::string& targetName = Descriptor(v).name;
                        const bool offered = std::any_of(destinations.begin(), destinations.end(),
                                                         [&](const MappingDestination& d)
                                                         { return d.name == targetName; });
                        if (!offered)
                        {
                            family.listedNames.insert(targetName);
                        }
                    }
                }
                else
                {
                    // The old target is dropped first, so a default that cannot be found leaves
                    // this index without a target instead of keeping the previous one.
                    v = kNoTarget;
                    if (config->mHasDefaultMapping && i < destinations.size())
                    {
                        const ResolvedDestination resolved =
                            ResolveDestination(destinations[i], targetInstrument,
                                               static_cast<uint32_t>(std::max(targetSlot, 0)));
                        // An empty name is a default of "not mapped" and is stored as such; a name
                        // that cannot be resolved is reported as an error instead.
                        if (resolved.name.empty())
                        {
                            SetMapping(m, targetSlot, kNoTarget, family, i);
                        }
                        else
                        {
                            const ParamId found =
                                targetSlot < 0
                                    ? kNoTarget
                                    : mController.ResolveParamName(
                                          static_cast<uint32_t>(targetSlot), resolved.name);
                            if (found != kNoTarget)
                            {
                                v = found;
                                SetMapping(m, targetSlot, v, family, i);
                            }
                            else
                            {
                                CLog::Log("parameters", LogLevel::Error,
                                          "ParamMappingMgr: Can't find parameter '", resolved.name,
                                          "' in slot ", targetSlot);
                            }
                        }
                    }
                    else if (!config->mHasDefaultMapping && src != kNoTarget)
                    {
                        const auto widgets = mSlots[load].mWidgets.find(src);
                        if (widgets != mSlots[load].mWidgets.end())
                        {
                            for (IMappingWidget* widget : widgets->second)
                            {
                                widget->SetMappingText("-");
                                widget->Repaint();
                            }
                        }
                    }
                }
            }
            else if (defaultMacros || (request.isExplicit && config->mIndex == request.macroIndex))
            {
                ApplyDefaultMacro(family, *config, i, load, targetSlot, v, applied);
            }
            // Must come before the entry is noted, because it may clear v; the second pass would
            // otherwise drive a target that was refused.
            RegisterTarget(m, targetSlot, v, family, i);
            applied.push_back({src, v, kNoTarget, ordinal});
        }
    }

    if (source == MappingSource::kPresetLoad)
    {
        // A preset load concerns the macros of all slots, not only the one loaded here. It runs
        // after the first pass because it reads the mappings settled there.
        for (uint32_t r = 0; r < kSlotCount; ++r)
        {
            const size_t macros = mSlots[r].mMacroIds.size();
            for (size_t n = 0; n < macros; ++n)
            {
                const MappingFamily* family =
                    FindFamily(r, "Macro" + std::to_string(n + 1) + "_Mapped");
                if (family == nullptr)
                {
                    continue;
                }
                for (size_t l = 0; l < family->mappingParamIds.size(); ++l)
                {
                    const ParamId t = GetMappedTarget(family->mappingParamIds[l],
                                                      r == 0 ? MappingFamilyConfig::kAnySlot
                                                             : static_cast<int32_t>(r));
                    if (t == kNoTarget)
                    {
                        continue;
                    }
                    if (At(family->baseValueIds, l) != kNoTarget)
                    {
                        SetBaseValue(t, Value(At(family->minValueIds, l)));
                    }
                    const ParamId amount = At(family->amountIds, l);
                    // An amount of exactly 0.5 or 1.0 is recomputed from the range; any other
                    // amount is kept. The result places the signed difference max - min on a scale
                    // from 0 to 1: min 0.2 and max 0.6 give 0.7, equal limits give 0.5, and a full
                    // inverted range gives 0.
                    if (amount != kNoTarget && (Value(amount) == 0.5f || Value(amount) == 1.0f))
                    {
                        Write(MappingSource::kDerived, amount,
                              (Value(At(family->maxValueIds, l)) + 1.0f -
                               Value(At(family->minValueIds, l))) *
                                  0.5f);
                    }
                }
            }
        }
    }

    // A target reached by several mappings is applied once, by the first entry that names it; the
    // texts are still refreshed for each of those entries.
    std::set<ParamId> targetsSeen;
    std::set<ParamId> sourcesSeen;
    for (const MappingEntry& entry : applied)
    {
        if (entry.source == kNoTarget)
        {
            continue;
        }
        ParamId mappingParam = kNoTarget;
        MappingIndexInfo info;
        const bool known = GetMappingIndexInfo(entry.source, static_cast<size_t>(entry.ordinal),
                                               mappingParam, info);
        // An index with an amount but no stored target has its auxiliary values reset, so that
        // nothing remains from an earlier mapping.
        if (known && info.amountId != kNoTarget &&
            GetMappedTarget(mappingParam, MappingFamilyConfig::kAnySlot) == kNoTarget)
        {
            ResetIndexAuxiliaries(info);
        }
        const ParamId t = entry.target;
        if (t != kNoTarget && targetsSeen.insert(t).second)
        {
            if (!mController.HasParam(t))
            {
                CLog::Log("common", LogLevel::Error, "Mapped Param Id not found ",
                          static_cast<int32_t>(t));
                // The mapping is emptied with -1, and the entry is left out of the text and name
                // updates below.
                WriteInt(MappingSource::kInternal, mappingParam, -1);
                continue;
            }
            const float y = Value(t);
            if (info.minimumId != kNoTarget && info.maximumId != kNoTarget)
            {
                const float lo = Value(info.minimumId);
                const float hi = Value(info.maximumId);
                // If either limit lies outside 0 to 1, the lower limit is applied as a base value;
                // within that range the target's present value is applied as it is.
                if (lo < 0.0f || lo > 1.0f || hi < 0.0f || hi > 1.0f)
                {
                    ApplyBaseValue(source, t, lo);
                }
                else
                {
                    ApplyDrivenValue(source, t, y);
                }
            }
            else if (Descriptor(t).nb_mapping < 2)
            {
                ApplyDrivenValue(source, t, y);
            }
            else
            {
                if (info.source != kNoTarget)
                {
                    const float base = GetOrAddBaseValue(t, Value(t));
                    Write(MappingSource::kDerived, info.source, base);
                    for (const ParamId driver : GetSourcesOf(info.source))
                    {
                        Write(MappingSource::kDerived, driver, base);
                    }
                }
                OnMappableParamEdited(t, y);
            }
        }
        RefreshMappingTexts(entry.source, t, entry.ordinal);
        sourcesSeen.insert(entry.source);
    }
    for (const ParamId id : sourcesSeen)
    {
        UpdateDisplayNames(id);
    }
    // Copied so that the loop stays valid even if handling a name changes the slot's list.
    const std::vector<ParamId> nameIds = mSlots[load].mMacroNameIds;
    for (const ParamId id : nameIds)
    {
        if (id != kNoTarget)
        {
            OnMacroNameEdited(id);
        }
    }
    if (const MappingFamily* hardware = FindFamily(load, "__HW_Mapped__"))
    {
        for (const ParamId src : hardware->sources)
        {
            ParamId t = kNoTarget;
            // Only a source with a single mapping can take over a value without ambiguity. This
            // runs after the targets have been applied, so the hardware side receives their final
            // values.
            if (src != kNoTarget && GetSingleMapping(src, t))
            {
                Write(MappingSource::kHardware, src, Value(t));
            }
        }
    }
    // Indicators and audio table come last because they have to reflect all mappings and values
    // settled above.
    RefreshMappingIndicators();
    PublishAudioTable();
    if (request.isExplicit)
    {
        // An explicit request changes the loading slot only for its own duration; later implicit
        // loads go on with the earlier one.
        mLoadingSlot = previousLoadingSlot;
    }
}
} // namespace Kestavo::ZuzevuvEda
