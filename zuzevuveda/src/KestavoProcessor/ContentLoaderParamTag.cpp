// ContentLoader: one "param" element to a parameter descriptor.

#include "CLog.h"
#include "ContentLoader.h"
#include "ParameterAttributeCodes.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/ProcessorDescriptors.h"
#include "Preset/AudioSample.h"
#include "StringTools.h"
#include "Version.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <juce_audio_processors/juce_audio_processors.h>
#include <string_view>
#include <unordered_map>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The attribute names a "param" element may carry; any other attribute is ignored.
enum Attr : size_t
{
    // Each enumerator is an index into kParameterAttributeNames and into Attrs, so the order here
    // must be the order of the names there.
    kName,
    kDisplayName,
    kShortDisplayName,
    kGroupName,
    kParentGroupName,
    kTextDesc,
    kProcessorInstance,
    kProcessorParamname,
    kUnit,
    kResetable,
    kResetvalnorm,
    kDefaultvalnorm,
    kDefaultvalnormeval,
    kDefaultvalmapped,
    kDefaultItem,
    kMidiassignable,
    kMidiprefixname,
    kMappable,
    kMappingParam,
    kNbMapping,
    kMappedSlot,
    kMapAssignable,
    kIsMappingParam,
    kIsMappingAmountParam,
    kIsMappingAmountEnvParam,
    kIsMappingBasevalueParam,
    kIsMappingTotalvalueParam,
    kIsMappingMinvalueParam,
    kIsMappingMaxvalueParam,
    kMappableParam,
    kMappingIndex,
    kIsMacroNameParam,
    kIgnoreonload,
    kResetonload,
    kNotsetmodified,
    kSendatendloading,
    kSingleid,
    kEnginelistener,
    kCanLoseMessageFromProcessor,
    kStream,
    kOptimizesave,
    kOptimizeload,
    kOptimizesaveload,
    kHideOnMono,
    kDatasize,
    kVariablesize,
    kDatainitval,
    kDatainittype,
    kVstnoflag,
    kBypass,
    kAutomatable,
    kMidicc,
    kIsmetervalue,
    kIsprogramchange,
    kSavedinstate,
    kSavedinpreset,
    kSavedinpreffile,
    kSavedinpresetifuserchangemacro,
    kTransmittedtoprocessor,
    kUpdatepresetchangefromengine,
    kHistoryignorefromUI,
    kHistoryignorefromprocessor,
    kIsFileIndexer,
    kIndexerMaxPathsCount,
    kIsAudioSampleObject,
    kDefaultSamplePath,
    kIsAudioSamplePath,
    kRpnscalefactor,
    kRealtimemidi,
    kMapping,
    kMappingMin,
    kMappingMax,
    kMappingPrecision,
    kMappingPrecisionFinetune,
    kMappingFlipped,
    kMappingTable,
    kParamTransferTarget,
    kPreprocessor,
    kSharedByPreAndProcessor,
    kSendToPreproDuringTransition,
    kTriggerTransition,
    // Not an attribute but the number of entries above, used as the array size; new entries go
    // before it.
    kAttrCount
};

// The codes are the shared attribute table's.
static_assert(kAttrCount == kParameterAttributeCount);
// Equal counts don't prove equal order, so three entries are compared by name as well. An
// attribute moved past one of them in only one list stops the build, but a swap elsewhere doesn't,
// so the enum and the table have to be edited together.
static_assert(kParameterAttributeNames[kSendatendloading] == "sendatendloading");
static_assert(kParameterAttributeNames[kIsAudioSampleObject] == "is_audio_sample_object");
static_assert(kParameterAttributeNames[kTriggerTransition] == "trigger_transition");

constexpr const std::array<std::string_view, kAttrCount>& kAttrNames = kParameterAttributeNames;

using Attrs = std::array<const XmlAttribute*, kAttrCount>;

// An absent attribute and an empty one both give an empty string, so code that must tell them
// apart tests the pointer first. The size is passed explicitly, so the value needs no terminating
// zero.
std::string Text(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

// Doesn't return, so a caller can go on to use the attribute after its test without a second
// branch. With a context the message starts with the parameter's name, as in "cutoff: Attribute
// (mapping-min) required not defined".
[[noreturn]] void ThrowRequired(std::string_view name, const std::string& context = {})
{
    KESTAVO_THROW((context.empty() ? std::string() : context + ": ") + "Attribute (" +
                  std::string(name) + ") required not defined");
}

// A base-10 32-bit integer at the start of the text (leading blanks skipped).
int32_t ParseInt32(const std::string& text, const std::string& fullName, std::string_view what)
{
    const char* begin = text.c_str();
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by
    // hand.
    while (*begin == ' ' || *begin == '\t')
    {
        ++begin;
    }
    const char* end = text.c_str() + text.size();
    if (*begin == '+')
    {
        ++begin;
    }
    int32_t value = 0;
    // Reads up to the first character that is no digit and doesn't depend on the locale. "12 ms"
    // gives 12; "abc" leaves stop at begin and is refused; "4000000000" sets an error because it
    // is above 2147483647.
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin)
    {
        KESTAVO_THROW(fullName + ": " + std::string(what) + " " + text +
                      " is not a 32-bit integer.");
    }
    return value;
}

// An expression truncated to a 32-bit integer, refused when it is no number or out of range.
int32_t EvaluateInt32(const std::string& text, const ContentParsingContext& context,
                      const std::string& fullName, std::string_view what)
{
    const double value = std::trunc(EvaluateExpression(text, context));
    // The range test is negated so that NaN, which fails both comparisons, is refused too. The
    // check has to come before the cast, which is undefined for a double out of range. Truncation
    // has already been done, so 2147483647.5 counts as 2147483647 and passes.
    if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX)))
    {
        KESTAVO_THROW(fullName + ": " + std::string(what) + " " + text +
                      " is not a 32-bit integer.");
    }
    return static_cast<int32_t>(value);
}

bool ReadFlag(const XmlAttribute* attribute, const std::string& fullName)
{
    return GetAttributeAsBool(attribute, fullName);
}

// A flag that may also name a numeric constant (bare or as "${name}").
bool ReadConstantFlag(const XmlAttribute* attribute, const std::string& fullName,
                      const ContentParsingContext& context)
{
    // The attribute is read without a null test, so callers check that it is present first.
    return ConstantStringToBool(
        std::string_view(attribute->value(), attribute->value_size()), fullName,
        std::string_view(attribute->name(), attribute->name_size()), context.mArithmeticConstants);
}

// Searches in order and takes the first descriptor with this instance name. The result is the
// descriptor's own mIndex and not the loop position; an unknown name gives nullopt, which
// ReadParamTag turns into an exception.
std::optional<int32_t> FindProcessorIndex(const std::string& instanceName)
{
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    for (size_t index = 0; index < processors.GetCount(); ++index)
    {
        const ProcessorDescriptor& descriptor = processors.GetByIndex(static_cast<int32_t>(index));
        if (descriptor.mInstanceName == instanceName)
        {
            return descriptor.mIndex;
        }
    }
    return std::nullopt;
}

bool HasItemChildren(const XmlNode* element)
{
    return element->first_node("item") != nullptr || element->first_node("item_list") != nullptr;
}

// Collects pointers without checking them, so that a "param" element's own attributes and those of
// a "mapping" child can go through the same MakeParamMapping. An absent attribute stays null.
MappingAttributes GatherMappingAttributes(const Attrs& attrs, const XmlNode* element)
{
    MappingAttributes mapping;
    mapping.mMapping = attrs[kMapping];
    mapping.mMin = attrs[kMappingMin];
    mapping.mMax = attrs[kMappingMax];
    mapping.mPrecision = attrs[kMappingPrecision];
    mapping.mPrecisionFinetune = attrs[kMappingPrecisionFinetune];
    mapping.mFlipped = attrs[kMappingFlipped];
    mapping.mTable = attrs[kMappingTable];
    mapping.mTagName.assign(element->name(), element->name_size());
    return mapping;
}

bool IsVersionLower(const ParamVersion& a, const ParamVersion& b)
{
    return a < b;
}
} // namespace

// Builds a range either from a curve with limits or from a named table, and throws if both are
// given. An empty result means that neither was there; a precision or a flipped attribute alone
// doesn't make a range and isn't looked at then. ReadParamTag relies on the empty result to decide
// whether to read "mapping" children.
std::optional<MappingTools::ValueRange>
ContentLoader::MakeParamMapping(const MappingAttributes& attributes, const std::string& fullName,
                                const ContentParsingContext& context) const
{
    std::optional<MappingTools::ValueRange> range;
    if (attributes.mMapping != nullptr || attributes.mMin != nullptr || attributes.mMax != nullptr)
    {
        if (attributes.mTable != nullptr)
        {
            KESTAVO_THROW("mapping-table is not compatible with mapping, mapping-min, and "
                          "mapping-max.");
        }
        // One of the limits is enough to get here, so a missing curve name means linear:
        // mapping-min="0" with mapping-max="10" gives a linear range from 0 to 10.
        const std::string curve =
            attributes.mMapping != nullptr ? Text(attributes.mMapping) : std::string("linear");
        range = context.mOwner->CreateMappingRange(curve);
        // A curve without scaling needs no limits, so they are required only for the others; if
        // they are given all the same, they aren't evaluated.
        if (!range->IsNoScaling())
        {
            if (attributes.mMin == nullptr)
            {
                ThrowRequired("mapping-min", fullName);
            }
            if (attributes.mMax == nullptr)
            {
                ThrowRequired("mapping-max", fullName);
            }
            range->SetRange(static_cast<float>(EvaluateExpression(Text(attributes.mMin), context)),
                            static_cast<float>(EvaluateExpression(Text(attributes.mMax), context)));
        }
    }
    else if (attributes.mTable != nullptr)
    {
        const std::string tableName = Text(attributes.mTable);
        // Without target descriptors there is no place to look for a table, and this ends in the
        // same exception as an unknown name.
        const MappingTools::TablePotardMapping* table =
            context.mTargetDescriptors != nullptr
                ? context.mTargetDescriptors->FindCustomMapping(tableName)
                : nullptr;
        if (table == nullptr)
        {
            KESTAVO_THROW("mapping-table '" + tableName + "' not found.");
        }
        range.emplace();
        range->SetMapping(MappingTools::PotardMappingHolder(table));
        // The limits come from the table itself, which is why mapping-min and mapping-max can't
        // stand beside it.
        range->SetRange(table->GetMin(), table->GetMax());
    }
    else
    {
        return range;
    }
    // The fine precision is read only when mapping-precision is there. Left out or given as -1 it
    // equals the normal one: mapping-precision="2" alone gives 2 and 2, and with
    // mapping-precision-finetune="4" it gives 2 and 4.
    if (attributes.mPrecision != nullptr)
    {
        const int precision = std::atoi(Text(attributes.mPrecision).c_str());
        int fine = attributes.mPrecisionFinetune != nullptr
                       ? std::atoi(Text(attributes.mPrecisionFinetune).c_str())
                       : -1;
        range->SetPrecision(precision);
        range->SetFinePrecision(fine == -1 ? precision : fine);
    }
    if (attributes.mFlipped != nullptr)
    {
        range->SetReversed(GetAttributeAsBool(attributes.mFlipped, attributes.mTagName));
    }
    return range;
}

// Reads the element in an order that later parts depend on. The full name comes first because
// messages and block index replacement use it; the transmission is settled before the checks on
// data and samples; the mapping is complete before a mapped default is converted; and grouped
// flags are set before the single ones that may override them. A conflict ends in an exception, so
// the caller gets no half-read descriptor.
ParameterDescriptors ContentLoader::ReadParamTag(const XmlNode* element,
                                                 ContentParsingContext& context,
                                                 const ParamSectionOptions& options,
                                                 const ParamWalkContext& walk) const
{
    ParameterDescriptors d;

    Attrs attrs{};
    const auto& index = BuildParameterAttributeCodes();
    // One pass stores a pointer for each known name, so the code below can ask for attributes in
    // any order. If a name occurs twice, the later one counts. The pointers lead into the XML
    // tree, which has to stay alive during the call.
    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const auto found = index.find(std::string_view(attribute->name(), attribute->name_size()));
        if (found != index.end())
        {
            attrs[found->second] = attribute;
        }
    }
    const auto has = [&attrs](Attr which) { return attrs[which] != nullptr; };
    const auto text = [&attrs](Attr which) { return Text(attrs[which]); };

    // Names.
    if (!has(kName))
    {
        ThrowRequired("name");
    }
    const std::string rawName = text(kName);
    // The name attribute must be present but may be empty, and then the prefix alone is the name.
    // With the prefix "lfo1" and the name "rate" the result is "lfo1_rate" when joined with an
    // underscore and "lfo1rate" when not.
    if (walk.mNamePrefix.empty())
    {
        d.name = rawName;
    }
    else
    {
        d.name = rawName.empty()
                     ? walk.mNamePrefix
                     : walk.mNamePrefix + (walk.mJoinWithUnderscore ? "_" : "") + rawName;
    }
    // A reference and not a copy: changing d.name after this line would also change what the
    // messages and the block index replacement below work with.
    const std::string& fullName = d.name;
    // Without a display name this falls back to the name without its prefix, because the display
    // prefix is put in front below. The display prefix "LFO 1" and the name "rate" give "LFO 1
    // rate", always with a blank between them.
    d.display_name =
        has(kDisplayName) ? ReplaceBlockIndices(text(kDisplayName), fullName, 0) : rawName;
    if (!walk.mDisplayNamePrefix.empty())
    {
        d.display_name = d.display_name.empty() ? walk.mDisplayNamePrefix
                                                : walk.mDisplayNamePrefix + " " + d.display_name;
    }
    if (has(kShortDisplayName))
    {
        d.short_display_name = ReplaceBlockIndices(text(kShortDisplayName), fullName, 0);
    }
    d.parent_group_name = text(kParentGroupName);
    // An empty attribute counts like an absent one, here and for group_name below, so an element
    // can't use it to opt out of the default group.
    if (d.parent_group_name.empty())
    {
        d.parent_group_name = walk.mDefaultParentGroupName;
    }
    d.group_name = text(kGroupName);
    if (d.group_name.empty())
    {
        d.group_name = walk.mDefaultGroupName;
    }
    d.text_desc = text(kTextDesc);

    // Processor and transmission.
    std::string instance = options.mDefaultProcessorInstance;
    // The element's own attribute replaces the section's default, also when it is empty; the name
    // is then looked up as it stands. With neither of the two the element is refused.
    if (has(kProcessorInstance))
    {
        instance = text(kProcessorInstance);
    }
    else if (instance.empty())
    {
        ThrowRequired("processor_instance");
    }
    const std::optional<int32_t> processorIndex = FindProcessorIndex(instance);
    if (!processorIndex)
    {
        KESTAVO_THROW("Processor name not defined " + instance);
    }
    // Holds the index found for the name, so a parameter can't refer to a processor that
    // ProcessorDescriptors doesn't know.
    d.mProcessorIndex = *processorIndex;

    // Only an explicit false turns the transmission off. Without the attribute, or with a true
    // value, the descriptor keeps its initial transmission and goes on to get a name for the
    // processor side; a parameter that isn't transmitted gets none.
    if (has(kTransmittedtoprocessor) && !ReadFlag(attrs[kTransmittedtoprocessor], fullName))
    {
        d.mTransmission = ParamTransmission::NotTransmitted;
    }
    else
    {
        if (!has(kProcessorParamname))
        {
            d.processor_paramname = fullName;
        }
        else
        {
            const std::string given = text(kProcessorParamname);
            const std::string join = walk.mJoinWithUnderscore ? "_" : "";
            // The prefixes are tried in a fixed order: the processor's own, then the name prefix
            // unless the walk forbids it, then none. With the processor prefix "osc", the name
            // prefix "osc1" and the given name "gain", an underscore join makes "osc_gain". An
            // empty given name leaves the prefix alone.
            if (!walk.mProcessorNamePrefix.empty())
            {
                d.processor_paramname = given.empty() ? walk.mProcessorNamePrefix
                                                      : walk.mProcessorNamePrefix + join + given;
            }
            else if (!walk.mNoPrefixOnProcessorName && !walk.mNamePrefix.empty())
            {
                d.processor_paramname =
                    given.empty() ? walk.mNamePrefix : walk.mNamePrefix + join + given;
            }
            else
            {
                d.processor_paramname = given;
            }
        }
        // Read only for transmitted parameters; on the others the attribute has no effect.
        if (has(kUpdatepresetchangefromengine))
        {
            d.updatepresetchangefromengine =
                ReadFlag(attrs[kUpdatepresetchangefromengine], fullName);
        }
    }

    // The presence of the attribute is what is tested first, so even preprocessor="0" is refused
    // on a parameter that isn't transmitted. This block has to run before the
    // shared_by_pre_and_processor one, which looks at the transmission set here.
    if (has(kPreprocessor))
    {
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName +
                          ": `preprocessor` param MUST have transmittedtoprocessor=\"1\"");
        }
        if (ReadFlag(attrs[kPreprocessor], fullName))
        {
            d.mTransmission = ParamTransmission::PreProcessor;
        }
    }
    if (has(kSharedByPreAndProcessor))
    {
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": `shared_by_pre_and_processor` param MUST have "
                                     "transmittedtoprocessor=\"1\"");
        }
        // A false value changes nothing and keeps the transmission chosen above; only a true one
        // can clash with the preprocessor setting.
        if (ReadFlag(attrs[kSharedByPreAndProcessor], fullName))
        {
            if (d.mTransmission == ParamTransmission::PreProcessor)
            {
                KESTAVO_THROW(fullName + ": `shared_by_pre_and_processor=\"1\"` and "
                                         "`processor=\"1\"` are exclusive");
            }
            d.mTransmission = ParamTransmission::SharedByPreAndProcessor;
        }
    }
    // Comes after the two blocks above because it tests the transmission they have settled.
    if (has(kSendToPreproDuringTransition))
    {
        if (d.mTransmission != ParamTransmission::PreProcessor &&
            d.mTransmission != ParamTransmission::SharedByPreAndProcessor)
        {
            KESTAVO_THROW(fullName + ": `send_to_prepro_during_transition=\"1\"` requires to have "
                                     "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`");
        }
        d.send_to_prepro_during_transition = true;
    }
    if (has(kTriggerTransition))
    {
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName +
                          ": `trigger_transition=\"1\"` requires to be sent to processor or "
                          "preprocessor");
        }
        d.trigger_transition = true;
    }

    // Value content: string and data parameters, or item lists.
    const std::string dataType = has(kDatainittype) ? text(kDatainittype) : std::string("float");
    // Three kinds can come out of this part: a string parameter, which is tested first and doesn't
    // read datasize; a float parameter, with or without items, when there is no datasize; and a
    // data parameter of a given size. The flag marks the first and the last, the only ones that
    // may have a variable size.
    bool isDataParam = false;
    if (dataType == "string")
    {
        if (options.mIsVst)
        {
            KESTAVO_THROW("Param Data not allowed in vst params " + fullName);
        }
        const std::string content = text(kDatainitval);
        // The size is that of the text, without a terminating zero. Without datainitval it is 0.
        d.mDefaultValue.SetData(content.data(), content.size());
        isDataParam = true;
    }
    else if (!has(kDatasize))
    {
        if (HasItemChildren(element))
        {
            ReadParamItems(element, context, d);
        }
    }
    else
    {
        if (options.mIsVst)
        {
            KESTAVO_THROW("Param Data not allowed in vst params " + fullName);
        }
        // datasize is an expression, so its result is checked before anything is allocated with
        // it. The negated test refuses NaN as well as negative or too large values, and truncation
        // turns 16.9 into 16.
        const double sizeValue = std::trunc(EvaluateExpression(text(kDatasize), context));
        if (!(sizeValue >= 0.0 && sizeValue <= static_cast<double>(kMaxDataSize)))
        {
            KESTAVO_THROW(fullName + ": datasize " + text(kDatasize) + " must be between 0 and " +
                          std::to_string(kMaxDataSize) + ".");
        }
        const size_t size = static_cast<size_t>(sizeValue);
        // Starts out as zeros, which is the default content when no datainitval is given.
        std::string buffer(size, '\0');
        if (has(kDatainitval))
        {
            const std::string initial = text(kDatainitval);
            if (dataType == "float")
            {
                // The loop below copies the same float every 4 bytes: datasize="16" with
                // datainitval="0.5" gives four floats of 0.5. With a size such as 6 the second
                // copy would run past the end of the buffer, so that is refused first.
                if (size % 4 != 0)
                {
                    KESTAVO_THROW(
                        fullName +
                        ": When using datainitval, the datasize should be a multiple of 4");
                }
                const float value = static_cast<float>(ReadLeadingNumber(initial));
                for (size_t offset = 0; offset < size; offset += 4)
                {
                    std::memcpy(buffer.data() + offset, &value, sizeof(value));
                }
            }
            else if (dataType == "byte")
            {
                // One number fills the whole buffer, in contrast to "bytes" below, which takes one
                // for each byte. The range is checked before the cast to char, which would
                // otherwise cut off the higher bits.
                const int value = std::atoi(initial.c_str());
                if (value < 0 || value > 255)
                {
                    KESTAVO_THROW(fullName + ": byte datainitval must be between 0 and 255.");
                }
                std::fill(buffer.begin(), buffer.end(), static_cast<char>(value));
            }
            else if (dataType == "bytes")
            {
                std::vector<std::string> pieces;
                SplitString(initial, pieces, ",", false);
                // The count has to match exactly, because the loop below uses one index for the
                // pieces and the buffer. With datasize="3" the text "1,2,255" is accepted and
                // "1,2" is refused.
                if (pieces.size() != size)
                {
                    KESTAVO_THROW(fullName +
                                  ": you need to provide as many values as there are "
                                  "bytes in the data. Expected `" +
                                  std::to_string(size) + "` but found `" +
                                  std::to_string(pieces.size()) + "`");
                }
                for (size_t i = 0; i < size; ++i)
                {
                    const int value = std::atoi(pieces[i].c_str());
                    if (value < 0 || value > 255)
                    {
                        KESTAVO_THROW(fullName + ": bytes datainitval must be between 0 and 255.");
                    }
                    buffer[i] = static_cast<char>(value);
                }
            }
            else
            {
                KESTAVO_THROW(fullName + ": unknown value `" + dataType +
                              "` for attribute `datainittype`");
            }
        }
        // From here on the default value is data and no longer a float, which the check on macro
        // name parameters relies on.
        d.mDefaultValue.SetData(buffer.data(), buffer.size());
        isDataParam = true;
    }
    // On a float parameter the attribute isn't read at all. On a data parameter a true value is
    // refused as soon as the parameter is transmitted in some form, to the processor, the
    // preprocessor or both.
    if (isDataParam && has(kVariablesize) && ReadFlag(attrs[kVariablesize], fullName))
    {
        if (d.mTransmission != ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        }
        d.SetFlag(ParamFlag::variablesize);
    }

    if (has(kSingleid))
    {
        // Block indices are replaced in the text before it is read as a number, so the attribute
        // may contain one.
        d.singleid =
            ParseInt32(ReplaceBlockIndices(text(kSingleid), fullName, -1), fullName, "singleid");
    }

    // Where assignment is allowed, the attribute decides if it is there; without it the flag is
    // cleared only if the section says so, and otherwise the descriptor's initial flag stays.
    // Other internal parameters lose the flag, and for them the mere presence of the attribute is
    // an error, even with a false value.
    if (options.mIsVst || options.mAllowAssignableInternalParam)
    {
        if (has(kMidiassignable))
        {
            d.SetFlag(ParamFlag::midiassignable, ReadFlag(attrs[kMidiassignable], fullName));
        }
        else if (!options.mMidiAssignableByDefault)
        {
            d.SetFlag(ParamFlag::midiassignable, false);
        }
    }
    else
    {
        if (has(kMidiassignable))
        {
            KESTAVO_THROW("An internal parameter cannot be midiassignable : " + fullName);
        }
        d.SetFlag(ParamFlag::midiassignable, false);
    }
    d.midiprefixname = text(kMidiprefixname);

    // Macro and modulation roles.
    if (has(kMappable))
    {
        d.SetRole(MappingRole::mappable, ReadFlag(attrs[kMappable], fullName));
        // Required as soon as mappable is present, also when its value is false.
        if (!has(kMappingParam))
        {
            ThrowRequired("mapping_param");
        }
        d.mapping_param = ReplaceBlockIndices(text(kMappingParam), fullName, 0);
        if (has(kNbMapping))
        {
            const double count = std::trunc(EvaluateExpression(text(kNbMapping), context));
            // Refuses NaN and negative results as well as too large ones before the cast to an
            // unsigned type, which is undefined for a value below zero such as -3.
            if (!(count >= 0.0 && count <= static_cast<double>(kMaxItemCount)))
            {
                KESTAVO_THROW(fullName + ": nb_mapping " + text(kNbMapping) +
                              " must be between 0 and " + std::to_string(kMaxItemCount) + ".");
            }
            d.nb_mapping = static_cast<uint64_t>(count);
        }
        if (has(kMappedSlot))
        {
            d.mapped_slot = ParseInt32(ReplaceBlockIndices(text(kMappedSlot), fullName, 0),
                                       fullName, "mapped_slot");
        }
        d.SetRole(MappingRole::map_assignable,
                  has(kMapAssignable) ? ReadFlag(attrs[kMapAssignable], fullName) : true);
    }
    if (has(kIsMappingParam))
    {
        const bool isMapping = ReadFlag(attrs[kIsMappingParam], fullName);
        d.SetRole(MappingRole::is_mapping_param, isMapping);
        // The default becomes four bytes of FF, the 32-bit -1, so such a parameter holds data
        // without a datasize attribute, and a default set earlier is replaced. The two flags are
        // only a starting point: savedinstate, savedinpreset and the grouped flags are read
        // further down and can still change them.
        if (isMapping)
        {
            d.SetFlag(ParamFlag::savedinstate);
            d.SetFlag(ParamFlag::savedinpreset);
            const int32_t allOnes = -1;
            d.mDefaultValue.SetData(&allOnes, sizeof(allOnes));
        }
        // Needed whenever is_mapping_param is present, whether its value is true or false.
        if (!has(kMappableParam))
        {
            ThrowRequired("mappable_param");
        }
        d.mappable_param = ReplaceBlockIndices(text(kMappableParam), fullName, 0);
    }
    // These attributes share one set of rules, applied by the loop below: each needs
    // mappable_param and mapping_index, and a true value can't stand beside is_mapping_param. A
    // new companion role only needs a line here.
    static constexpr std::pair<Attr, MappingRole> kCompanionRoles[] = {
        {kIsMappingAmountParam, MappingRole::is_mapping_amount_param},
        {kIsMappingAmountEnvParam, MappingRole::is_mapping_amount_env_param},
        {kIsMappingBasevalueParam, MappingRole::is_mapping_basevalue_param},
        {kIsMappingTotalvalueParam, MappingRole::is_mapping_totalvalue_param},
        {kIsMappingMinvalueParam, MappingRole::is_mapping_minvalue_param},
        {kIsMappingMaxvalueParam, MappingRole::is_mapping_maxvalue_param},
    };
    for (const auto& [attribute, role] : kCompanionRoles)
    {
        if (!has(attribute))
        {
            continue;
        }
        const bool value = ReadFlag(attrs[attribute], fullName);
        d.SetRole(role, value);
        // Works because is_mapping_param was read before the loop; moved above that block, the
        // test would find the role not yet set.
        if (value && d.HasRole(MappingRole::is_mapping_param))
        {
            KESTAVO_THROW("Param " + fullName + " can't have is_mapping_param and " +
                          std::string(kAttrNames[attribute]) + " at the same time.");
        }
        if (!has(kMappableParam))
        {
            ThrowRequired("mappable_param");
        }
        d.mappable_param = ReplaceBlockIndices(text(kMappableParam), fullName, 0);
        if (!has(kMappingIndex))
        {
            ThrowRequired("mapping_index");
        }
        // The replacement runs before the evaluation, so the index can be an expression with a
        // block index in it. A result such as 2.7 is truncated to 2.
        d.mapping_index = EvaluateInt32(ReplaceBlockIndices(text(kMappingIndex), fullName, 0),
                                        context, fullName, "mapping_index");
    }
    if (has(kIsMacroNameParam))
    {
        d.SetRole(MappingRole::is_macro_name_param, ReadFlag(attrs[kIsMacroNameParam], fullName));
        // The roles compared here were set by the blocks above, so this check has to stay behind
        // them.
        if (d.HasRole(MappingRole::is_macro_name_param) &&
            (d.HasRole(MappingRole::is_mapping_param) ||
             d.HasRole(MappingRole::is_mapping_amount_param)))
        {
            KESTAVO_THROW("Param " + fullName +
                          " can't have is_macro_name_param and is_mapping_param or "
                          "is_mapping_amount_param at the same time.");
        }
        // The kind of the value was settled further up, so a float at this point means that the
        // element has neither a datasize nor a string datainittype.
        if (d.mDefaultValue.IsFloat())
        {
            KESTAVO_THROW("Parameter with is_macro_name_param must be a data parameter. "
                          "(requires attribute datasize)");
        }
    }

    // Value mapping: own attributes, or versioned "mapping" children.
    const std::optional<MappingTools::ValueRange> ownRange =
        MakeParamMapping(GatherMappingAttributes(attrs, element), fullName, context);
    // A single range from the element itself applies without versions, so mVersionedEntries stays
    // empty in this branch.
    if (ownRange)
    {
        d.mapping = *ownRange;
        if (element->first_node("mapping") != nullptr)
        {
            KESTAVO_THROW(fullName + ": can't have <mapping> child node if the param already has "
                                     "mapping attributes");
        }
    }
    else
    {
        // Adds one entry for each child and overwrites d.mapping every time, so it ends up with
        // the range of the last child, which is the highest version. Children for 1.0.0 and 1.2.0
        // leave two entries and d.mapping equal to the one of 1.2.0. Without children the
        // descriptor keeps its initial mapping.
        for (const XmlNode* child = element->first_node("mapping"); child != nullptr;
             child = child->next_sibling("mapping"))
        {
            const XmlAttribute* version = FindAttribute(child, "version");
            if (version == nullptr)
            {
                ThrowRequired("version", fullName);
            }
            // String constants are put in before parsing, so a child can give its version by the
            // name of a constant.
            const Version parsed =
                ParseVersion(SubstituteStringConstants(Text(version), context.mStringConstants));
            MappingAttributes childAttributes;
            childAttributes.mMapping = FindAttribute(child, "mapping");
            childAttributes.mMin = FindAttribute(child, "mapping-min");
            childAttributes.mMax = FindAttribute(child, "mapping-max");
            childAttributes.mPrecision = FindAttribute(child, "mapping-precision");
            childAttributes.mPrecisionFinetune = FindAttribute(child, "mapping-precision-finetune");
            childAttributes.mFlipped = FindAttribute(child, "mapping-flipped");
            childAttributes.mTable = FindAttribute(child, "mapping-table");
            childAttributes.mTagName.assign(child->name(), child->name_size());
            std::optional<MappingTools::ValueRange> range =
                MakeParamMapping(childAttributes, fullName, context);
            // A child that has only a version, or only a precision or flipped attribute beside it,
            // gives no range and is refused.
            if (!range)
            {
                KESTAVO_THROW(fullName + ": missing mapping info in <mapping> child node.");
            }
            VersionedEntry entry;
            entry.mVersion = {parsed.mMajor, parsed.mMinor, parsed.mPatch};
            // Comparing with the last entry is enough to keep the whole list in ascending order.
            // Only a lower version is refused; the same version twice is accepted, and both
            // entries are kept.
            if (!d.mVersionedEntries.empty() &&
                IsVersionLower(entry.mVersion, d.mVersionedEntries.back().mVersion))
            {
                KESTAVO_THROW("Versionned mappings must be ordered by version number");
            }
            entry.mMapping = std::move(*range);
            d.mVersionedEntries.push_back(std::move(entry));
            // Copied from the stored entry, because range and entry have been moved from by now.
            d.mapping = d.mVersionedEntries.back().mMapping;
        }
    }

    // Default and reset values.
    if (has(kDefaultvalnorm) && has(kDefaultvalnormeval))
    {
        KESTAVO_THROW("Param " + fullName +
                      ": can't have both defaultvalnorm and "
                      "defaultvalnormeval.");
    }
    // With the check above, this leaves at most one of the three default attributes, so the chain
    // below can't pass over a second one without a message.
    if ((has(kDefaultvalnorm) || has(kDefaultvalnormeval)) && has(kDefaultvalmapped))
    {
        KESTAVO_THROW("Param " + fullName +
                      ": can't have both defaultvalnorm and "
                      "defaultvalmapped.");
    }
    std::optional<float> defaultValue;
    if (has(kDefaultvalnorm))
    {
        defaultValue = static_cast<float>(ReadLeadingNumber(text(kDefaultvalnorm)));
    }
    else if (has(kDefaultvalnormeval))
    {
        defaultValue = static_cast<float>(EvaluateExpression(text(kDefaultvalnormeval), context));
    }
    else if (has(kDefaultvalmapped))
    {
        // Needs d.mapping in its final form, which is why the defaults are read after the mapping.
        // On a linear range from 0 to 10 a mapped default of 5 becomes 0.5. With versioned
        // children it is the range of the last one that converts.
        defaultValue =
            d.mapping.ToNormalized(static_cast<float>(ReadLeadingNumber(text(kDefaultvalmapped))));
    }
    // The default also becomes the reset value, unless resetvalnorm gives another one below, so
    // the order of these two steps matters. Without a default attribute both keep what they had,
    // which for a data parameter is the content set above.
    if (defaultValue)
    {
        d.mDefaultValue.SetFloat(*defaultValue);
        d.resetvalnorm = *defaultValue;
    }
    if (has(kResetable))
    {
        d.resetable = ReadFlag(attrs[kResetable], fullName);
    }
    if (has(kResetvalnorm))
    {
        d.resetvalnorm = static_cast<float>(ReadLeadingNumber(text(kResetvalnorm)));
    }

    // Host flags.
    int exclusive = (has(kVstnoflag) ? 1 : 0) + (has(kBypass) ? 1 : 0) + (has(kMidicc) ? 1 : 0) +
                    (has(kIsmetervalue) ? 1 : 0) + (has(kIsprogramchange) ? 1 : 0) +
                    (has(kAutomatable) && std::atoi(text(kAutomatable).c_str()) == 1 ? 1 : 0);
    // The attributes are counted by presence, whatever their value, except automatable, which
    // counts only when it reads as 1. So automatable="0" may stand beside midicc, while bypass
    // with midicc is refused.
    if (exclusive > 1)
    {
        KESTAVO_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are "
                      "exclusive.");
    }
    if (!options.mIsVst)
    {
        if (exclusive > 0)
        {
            KESTAVO_THROW("Internal parameter " + fullName + " can't have vst flags.");
        }
        // Internal parameters carry no host flags, whatever "automatable" says.
        d.mVstFlags = 0;
    }
    else
    {
        if (has(kVstnoflag))
        {
            // A value other than "1" is an error and not a way to say no: to keep the normal
            // flags, the attribute has to be left out. bypass below follows the same rule.
            if (text(kVstnoflag) != "1")
            {
                KESTAVO_THROW("Useless parameters vstnoflag");
            }
            d.mVstFlags = 0;
        }
        if (has(kBypass))
        {
            if (text(kBypass) != "1")
            {
                KESTAVO_THROW("Useless parameters bypass");
            }
            d.mVstFlags = VstParamFlags::kBypass;
        }
        if (has(kAutomatable))
        {
            // Only zero has an effect; another result leaves the flags alone and writes a notice.
            // For zero, one type of host only loses the automation bit, while in the others
            // read-only replaces all flags set so far.
            if (EvaluateExpression(text(kAutomatable), context) != 0.0)
            {
                CLog::Log("description", LogLevel::Notice,
                          "Useless parameters CanAutomate for param ", fullName);
            }
            else if (juce::PluginHostType().isStudioOne())
            {
                d.mVstFlags &= ~VstParamFlags::kCanAutomate;
            }
            else
            {
                d.mVstFlags = VstParamFlags::kReadOnly;
            }
        }
        if (has(kMidicc))
        {
            if (text(kMidicc) == "0")
            {
                KESTAVO_THROW("Useless parameters IsMidiCCHelper");
            }
            // Replaces the flags as a whole, so a read-only setting from automatable="0" doesn't
            // survive beside it.
            d.mVstFlags = VstParamFlags::kMidiHelper;
        }
        if (has(kIsmetervalue))
        {
            if (text(kIsmetervalue) == "0")
            {
                KESTAVO_THROW("Useless parameters metervalue");
            }
            d.mVstFlags = VstParamFlags::kMeterValue;
            // Makes the same three flag changes as a true notsetmodified attribute. The attributes
            // read below still come after it, so savedinstate="1" on a meter value switches that
            // flag on again.
            d.SetFlag(ParamFlag::notsetmodified);
            d.SetFlag(ParamFlag::savedinstate, false);
            d.SetFlag(ParamFlag::savedinpreset, false);
        }
        if (has(kIsprogramchange) && ReadFlag(attrs[kIsprogramchange], fullName))
        {
            d.mVstFlags = VstParamFlags::kProgramChange;
        }
    }

    if (has(kUnit))
    {
        const std::string unit = text(kUnit);
        // "noUnit" is stored as an empty unit; without the attribute the descriptor keeps its
        // initial one.
        d.unit = unit == "noUnit" ? std::string() : unit;
    }

    // Behaviour bits.
    if (has(kSavedinpreffile))
    {
        // A true value sets four flags at once, and the steps that follow may change them one by
        // one. A false value clears only savedinpreffile itself and leaves the other three alone.
        if (ReadConstantFlag(attrs[kSavedinpreffile], fullName, context))
        {
            d.SetFlag(ParamFlag::savedinpreffile);
            d.SetFlag(ParamFlag::notsetmodified);
            d.SetFlag(ParamFlag::savedinstate, false);
            d.SetFlag(ParamFlag::savedinpreset, false);
        }
        else
        {
            d.SetFlag(ParamFlag::savedinpreffile, false);
        }
    }
    if (has(kNotsetmodified))
    {
        // Runs after savedinpreffile and before the single flags, so later attributes win. For
        // example notsetmodified="1" with savedinpreset="1" ends with notsetmodified and
        // savedinpreset on and savedinstate off. With savedinpreffile="1" and notsetmodified="0",
        // notsetmodified is cleared again while savedinstate and savedinpreset stay off.
        if (ReadConstantFlag(attrs[kNotsetmodified], fullName, context))
        {
            d.SetFlag(ParamFlag::notsetmodified);
            d.SetFlag(ParamFlag::savedinstate, false);
            d.SetFlag(ParamFlag::savedinpreset, false);
        }
        else
        {
            d.SetFlag(ParamFlag::notsetmodified, false);
        }
    }
    static constexpr std::pair<Attr, ParamFlag> kConstantFlags[] = {
        {kSavedinstate, ParamFlag::savedinstate},
        {kSavedinpreset, ParamFlag::savedinpreset},
        {kSavedinpresetifuserchangemacro, ParamFlag::savedinpresetifuserchangemacro},
        {kHistoryignorefromUI, ParamFlag::historyignorefromUI},
        {kHistoryignorefromprocessor, ParamFlag::historyignorefromprocessor},
    };
    for (const auto& [attribute, flag] : kConstantFlags)
    {
        // Written only when the attribute is there. An absent one keeps what earlier steps
        // decided, such as the true that is_mapping_param gave savedinstate or the false from a
        // meter value.
        if (has(attribute))
        {
            d.SetFlag(flag, ReadConstantFlag(attrs[attribute], fullName, context));
        }
    }
    // Has to be read before the optimize attributes, because optimizeload and optimizesaveload are
    // refused on a parameter with this flag.
    if (has(kIgnoreonload))
    {
        d.SetFlag(ParamFlag::ignoreonload, ReadFlag(attrs[kIgnoreonload], fullName));
    }
    if (has(kResetonload))
    {
        d.SetFlag(ParamFlag::resetonload, ReadFlag(attrs[kResetonload], fullName));
    }
    if (has(kEnginelistener))
    {
        d.enginelistener = ReadFlag(attrs[kEnginelistener], fullName);
    }
    if (has(kCanLoseMessageFromProcessor))
    {
        d.can_lose_message_from_processor = ReadFlag(attrs[kCanLoseMessageFromProcessor], fullName);
    }
    // Sets both optimize flags to one value, so neither single attribute may stand beside it. If
    // both do, the message names optimizesave.
    if (has(kOptimizesaveload))
    {
        if (has(kOptimizesave) || has(kOptimizeload))
        {
            KESTAVO_THROW(fullName + ": Can't have " +
                          (has(kOptimizesave) ? "optimizesave" : "optimizeload") +
                          " if optimizesaveload is present.");
        }
        if (d.HasFlag(ParamFlag::ignoreonload))
        {
            KESTAVO_THROW(fullName + ": Can't have optimizeload and ignoreonload on a parameter.");
        }
        const bool value = ReadFlag(attrs[kOptimizesaveload], fullName);
        d.SetFlag(ParamFlag::optimizesave, value);
        d.SetFlag(ParamFlag::optimizeload, value);
    }
    else
    {
        if (has(kOptimizesave))
        {
            d.SetFlag(ParamFlag::optimizesave, ReadFlag(attrs[kOptimizesave], fullName));
        }
        if (has(kOptimizeload))
        {
            // The flag of ignoreonload is tested, but only the presence of optimizeload, so
            // optimizeload="0" is refused there too. optimizesave has no such limit.
            if (d.HasFlag(ParamFlag::ignoreonload))
            {
                KESTAVO_THROW(fullName +
                              ": Can't have optimizeload and ignoreonload on a parameter.");
            }
            d.SetFlag(ParamFlag::optimizeload, ReadFlag(attrs[kOptimizeload], fullName));
        }
    }
    if (has(kStream))
    {
        d.stream = ParseInt32(text(kStream), fullName, "stream");
    }
    if (has(kHideOnMono))
    {
        d.SetFlag(ParamFlag::hide_on_mono, ReadFlag(attrs[kHideOnMono], fullName));
    }

    // Audio samples.
    if (has(kIsAudioSampleObject) && ReadFlag(attrs[kIsAudioSampleObject], fullName))
    {
        // A named default sample is a record of kind 0; without one the empty record.
        JuceKestavoLib::AudioSample sample;
        if (has(kDefaultSamplePath))
        {
            sample.SetPath(text(kDefaultSamplePath));
            sample.kind = 0;
        }
        // Even without a path the default is a serialized record and not an empty value, so the
        // stored default has the same form in both cases.
        const std::string archive = JuceKestavoLib::SerializeAudioSample(sample);
        d.SetFlag(ParamFlag::is_audio_sample_object);
        // The length of the archive depends on the path, so the size can't be fixed. As with the
        // variablesize attribute, the parameter must not be transmitted.
        d.SetFlag(ParamFlag::variablesize);
        if (d.mTransmission != ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": audio sample object param MUST have "
                                     "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        }
        // Replaces a default that datainitval or a default attribute may have set above.
        d.mDefaultValue.SetData(archive.data(), archive.size());
    }
    else if (has(kIsAudioSamplePath) && ReadFlag(attrs[kIsAudioSamplePath], fullName))
    {
        // Reached only if the element isn't a sample object; with both attributes true, the object
        // branch is taken and this one isn't looked at.
        if (has(kDefaultSamplePath))
        {
            KESTAVO_THROW(fullName + ": default_sample_path must be on the audio_sample_object, "
                                     "not on the audio_sample_path.");
        }
        d.SetFlag(ParamFlag::is_audio_sample_path);
        d.mDefaultValue.SetData(nullptr, 260);
    }

    if (has(kRpnscalefactor))
    {
        const float scale = static_cast<float>(ReadLeadingNumber(text(kRpnscalefactor)));
        // A factor of 0 is dropped, and the descriptor keeps its initial one.
        if (scale != 0.0f)
        {
            d.rpnscalefactor = scale;
        }
    }
    if (has(kRealtimemidi))
    {
        d.SetFlag(ParamFlag::realtimemidi,
                  ReadConstantFlag(attrs[kRealtimemidi], fullName, context));
    }
    if (has(kParamTransferTarget))
    {
        d.SetFlag(ParamFlag::param_transfer_target,
                  ReadConstantFlag(attrs[kParamTransferTarget], fullName, context));
    }
    return d;
}
} // namespace Kestavo::ZuzevuvEda
