// ContentLoader: one "param" element to a parameter descriptor, read attribute group by
// attribute group in the order the checks must run.

#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "KestavoProcessor/description/ContentXmlText.h"
#include "KestavoProcessor/description/ParameterAttributeCodes.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/ProcessorDescriptors.h"
#include "Preset/AudioSample.h"
#include "StringTools.h"
#include "Version.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The attribute names a "param" element may carry; any other attribute is ignored.
enum Attr : size_t
{
    // The value of each enumerator is a position: it indexes the shared name table and the Attrs
    // array alike. A new attribute therefore has to take the same place here as in
    // kParameterAttributeNames, or an element's text would be read under another attribute's
    // meaning.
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
    // Not an attribute but the size of the arrays indexed by Attr, so it has to stay last.
    kAttrCount
};

// The codes are the shared attribute table's.
static_assert(kAttrCount == kParameterAttributeCount);
// These compare three positions by name at compile time, at different depths of the table, so an
// entry added to or removed from one side ahead of them stops the build. The order between the
// checked positions is kept by hand.
static_assert(kParameterAttributeNames[kSendatendloading] == "sendatendloading");
static_assert(kParameterAttributeNames[kIsAudioSampleObject] == "is_audio_sample_object");
static_assert(kParameterAttributeNames[kTriggerTransition] == "trigger_transition");

// A reference under a shorter name, so the table is not copied. ReadMappingRoles uses it to turn
// an Attr back into text for an error message.
constexpr const std::array<std::string_view, kAttrCount>& kAttrNames = kParameterAttributeNames;

using Attrs = std::array<const XmlAttribute*, kAttrCount>;

// The known attributes of one "param" element, looked up by name once.
class ParamAttributes
{
public:
    // Walks the element's attributes once, so that later lookups are plain array reads. The
    // element is dereferenced at once and must not be null, and the pointers collected here stay
    // usable only as long as the XML document does.
    explicit ParamAttributes(const XmlNode* element)
        : mElement(element)
    {
        // Maps an attribute name to the number of its Attr; the result is used directly as an
        // array index below.
        const auto& index = BuildParameterAttributeCodes();
        for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            // The name is passed with its explicit length, so the lookup does not depend on a
            // terminating zero.
            const auto found =
                index.find(std::string_view(attribute->name(), attribute->name_size()));
            if (found != index.end())
            {
                // If an element repeats an attribute, the later one overwrites the earlier.
                mAttrs[found->second] = attribute;
            }
        }
    }

    // Tells presence, not truth: an attribute written with an empty value or with "0" still counts
    // as present. Several rules below depend on presence alone, others go on to read the value.
    bool Has(Attr which) const { return mAttrs[which] != nullptr; }

    // Null when the element does not carry the attribute, so callers that dereference the result
    // test Has first.
    const XmlAttribute* Get(Attr which) const { return mAttrs[which]; }

    // Some callers, such as ReadNames for the group names, use this without Has and treat an empty
    // result as "not given".
    std::string Text(Attr which) const { return AttributeText(mAttrs[which]); }

    // Lets GatherMappingAttributes pick out the mapping group by index.
    const Attrs& All() const { return mAttrs; }

    // Needed for what is not an attribute: the item and mapping children and the tag name.
    const XmlNode* Element() const { return mElement; }

private:
    // Borrowed from the XML document, not owned.
    const XmlNode* mElement;
    // The braces set each entry to null, which is what Has takes to mean absent.
    Attrs mAttrs{};
};

[[noreturn]] void ThrowRequired(std::string_view name, const std::string& context = {})
{
    // With name "mapping-min" and context "cutoff" the text is "cutoff: Attribute (mapping-min)
    // required not defined"; without a context the part before "Attribute" is dropped. Being
    // noreturn, the function lets callers go straight on to use the attribute they tested.
    KESTAVO_THROW((context.empty() ? std::string() : context + ": ") + "Attribute (" +
                  std::string(name) + ") required not defined");
}

// A base-10 32-bit integer at the start of the text (leading blanks skipped).
int32_t ParseInt32(const std::string& text, const std::string& fullName, std::string_view what)
{
    const char* begin = text.c_str();
    // from_chars does not skip blanks itself. The loop needs no bound check because c_str ends in
    // a zero, which is neither a blank nor a tab.
    while (*begin == ' ' || *begin == '\t')
    {
        ++begin;
    }
    const char* end = text.c_str() + text.size();
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
    if (*begin == '+')
    {
        ++begin;
    }
    int32_t value = 0;
    // Parsing stops at the first character that is no digit, and what follows is ignored: " +12
    // ms" gives 12. A number too large for 32 bits, such as 3000000000, is reported through the
    // error code and refused below, not wrapped.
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
    // Truncation goes towards zero, so 2.9 becomes 2 and -2.9 becomes -2. It comes before the
    // range test, so 2147483647.5 is still accepted, as 2147483647.
    const double value = std::trunc(EvaluateExpression(text, context));
    // The condition is written as "not inside the range" so that NaN, for which both comparisons
    // are false, is refused too. The test has to precede the cast, since converting an
    // out-of-range double to an integer is undefined. Both limits are exact as doubles.
    if (!(value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX)))
    {
        KESTAVO_THROW(fullName + ": " + std::string(what) + " " + text +
                      " is not a 32-bit integer.");
    }
    return static_cast<int32_t>(value);
}

// For flags whose text is read without the parsing context, so named constants play no part;
// ReadConstantFlag is the variant that receives them. Callers test Has first.
bool ReadFlag(const XmlAttribute* attribute, const std::string& fullName)
{
    return GetAttributeAsBool(attribute, fullName);
}

// A flag that may also name a numeric constant (bare or as "${name}").
bool ReadConstantFlag(const XmlAttribute* attribute, const std::string& fullName,
                      const ContentParsingContext& context)
{
    // The attribute is dereferenced here, so it must be present. Its name goes along with the
    // parameter's full name and the arithmetic constants.
    return ConstantStringToBool(
        std::string_view(attribute->value(), attribute->value_size()), fullName,
        std::string_view(attribute->name(), attribute->name_size()), context.mArithmeticConstants);
}

// A linear search by instance name in which the first match wins. An unknown name gives an empty
// result, which ReadEngineBinding turns into an error.
std::optional<int32_t> FindProcessorIndex(const std::string& instanceName)
{
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    for (size_t index = 0; index < processors.GetCount(); ++index)
    {
        const ProcessorDescriptor& descriptor = processors.GetByIndex(static_cast<int32_t>(index));
        if (descriptor.mInstanceName == instanceName)
        {
            // The descriptor's own index is returned, not the position in the loop.
            return descriptor.mIndex;
        }
    }
    return std::nullopt;
}

// Either kind of child is enough for ReadValueContent to hand the element to ReadParamItems.
bool HasItemChildren(const XmlNode* element)
{
    return element->first_node("item") != nullptr || element->first_node("item_list") != nullptr;
}

// Collects the mapping attributes of the param element into the same structure that
// ReadValueMapping fills for a "mapping" child, so MakeParamMapping can serve both. Absent
// attributes stay null pointers.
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
    // Passed on by MakeParamMapping when it reads the mapping-flipped flag.
    mapping.mTagName.assign(element->name(), element->name_size());
    return mapping;
}

// A strict comparison: equal versions are not lower, so two neighbouring mappings with the same
// version pass the order check in ReadValueMapping.
bool IsVersionLower(const ParamVersion& a, const ParamVersion& b)
{
    return a < b;
}
} // namespace

// Builds a range in one of two ways, from a curve with its bounds or from a named table, then
// applies precision and direction to either. An empty result means that none of mapping,
// mapping-min, mapping-max and mapping-table was given. Precision or flipped alone do not make a
// mapping; the callers decide whether an empty result is an error.
std::optional<MappingTools::ValueRange>
ContentLoader::MakeParamMapping(const MappingAttributes& attributes, const std::string& fullName,
                                const ContentParsingContext& context) const
{
    std::optional<MappingTools::ValueRange> range;
    // Any one of the three selects the curve form, so that a lone mapping-min reaches the check
    // for its missing partner instead of being dropped.
    if (attributes.mMapping != nullptr || attributes.mMin != nullptr || attributes.mMax != nullptr)
    {
        // A table brings its own curve and bounds, so combining it with any of the three is
        // refused, not resolved by precedence.
        if (attributes.mTable != nullptr)
        {
            KESTAVO_THROW("mapping-table is not compatible with mapping, mapping-min, and "
                          "mapping-max.");
        }
        // The curve name may be left out: mapping-min="0" with mapping-max="10" describes a linear
        // range from 0 to 10.
        const std::string curve = attributes.mMapping != nullptr
                                      ? AttributeText(attributes.mMapping)
                                      : std::string("linear");
        // The owner in the context creates the range, so context.mOwner must be set before any
        // curve is parsed.
        range = context.mOwner->CreateMappingRange(curve);
        // A curve without scaling needs no bounds, and any that are given are not read. For the
        // others both bounds are required, and the error names the missing one together with the
        // parameter.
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
            // The bounds are expressions evaluated in the parsing context, then narrowed to float.
            range->SetRange(
                static_cast<float>(EvaluateExpression(AttributeText(attributes.mMin), context)),
                static_cast<float>(EvaluateExpression(AttributeText(attributes.mMax), context)));
        }
    }
    else if (attributes.mTable != nullptr)
    {
        const std::string tableName = AttributeText(attributes.mTable);
        // A context without target descriptors is handled like an unknown table: both give a null
        // pointer and end in the same "not found" error.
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
        // The bounds come from the table itself, which is why mapping-min and mapping-max have no
        // place beside it.
        range->SetRange(table->GetMin(), table->GetMax());
    }
    else
    {
        // Returned before the precision and flipped steps, which dereference the range and need it
        // to hold a value.
        return range;
    }
    // The fine-tune precision is looked at only when mapping-precision is present.
    if (attributes.mPrecision != nullptr)
    {
        const int precision = std::atoi(AttributeText(attributes.mPrecision).c_str());
        // -1 stands for "not given" and makes the fine precision follow the normal one: precision
        // 2 alone gives 2 and 2, precision 2 with finetune 4 gives 2 and 4. Writing -1 in the
        // attribute has the same effect as leaving it out.
        int fine = attributes.mPrecisionFinetune != nullptr
                       ? std::atoi(AttributeText(attributes.mPrecisionFinetune).c_str())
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

namespace
{
// Names, groups, description and unit.
void ReadNames(const ParamAttributes& a, const ParamWalkContext& walk, ParameterDescriptors& d)
{
    // The error carries no parameter name as context, because this attribute is what would supply
    // it. The attribute only has to be present; it may be empty, as handled below.
    if (!a.Has(kName))
    {
        ThrowRequired("name");
    }
    const std::string rawName = a.Text(kName);
    // With prefix "osc1" and name "gain" the full name is "osc1_gain" when the walk joins with an
    // underscore and "osc1gain" when it does not. An empty name under a prefix gives the prefix
    // alone, with no trailing underscore.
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
    // A reference to the descriptor's field, so it may be used only from here on, once the name
    // has been assembled. The other readers take their fullName from the same field, which is why
    // this group has to run first.
    const std::string& fullName = d.name;
    // The fallback is the name as written in the element, not the full name, so a prefix such as
    // "osc1" does not show up in the visible text unless the walk also gives a display prefix.
    d.display_name =
        a.Has(kDisplayName) ? ReplaceBlockIndices(a.Text(kDisplayName), fullName, 0) : rawName;
    // The visible prefix is joined with a space and is independent of the underscore setting: "Osc
    // 1" and "Gain" give "Osc 1 Gain". An empty display name leaves the prefix alone, without a
    // trailing space.
    if (!walk.mDisplayNamePrefix.empty())
    {
        d.display_name = d.display_name.empty() ? walk.mDisplayNamePrefix
                                                : walk.mDisplayNamePrefix + " " + d.display_name;
    }
    // The short name does not get the display prefix, and there is no fallback to the long one
    // here.
    if (a.Has(kShortDisplayName))
    {
        d.short_display_name = ReplaceBlockIndices(a.Text(kShortDisplayName), fullName, 0);
    }
    d.parent_group_name = a.Text(kParentGroupName);
    // An empty attribute is treated like a missing one, so an element cannot opt out of the walk's
    // default group by writing an empty string. The same holds for group_name below.
    if (d.parent_group_name.empty())
    {
        d.parent_group_name = walk.mDefaultParentGroupName;
    }
    d.group_name = a.Text(kGroupName);
    if (d.group_name.empty())
    {
        d.group_name = walk.mDefaultGroupName;
    }
    d.text_desc = a.Text(kTextDesc);
    if (a.Has(kUnit))
    {
        const std::string unit = a.Text(kUnit);
        // "noUnit" is a keyword that explicitly stores an empty unit. Without the attribute the
        // descriptor's unit is left untouched.
        d.unit = unit == "noUnit" ? std::string() : unit;
    }
}

// The engine's parameter name for a transmitted parameter, with the walk's prefixes.
std::string EngineParamName(const ParamAttributes& a, const ParamWalkContext& walk,
                            const std::string& fullName)
{
    // The full name already contains the walk's prefix, so nothing more is added. Only a name
    // given explicitly goes through the prefix rules below.
    if (!a.Has(kProcessorParamname))
    {
        return fullName;
    }
    const std::string given = a.Text(kProcessorParamname);
    const std::string join = walk.mJoinWithUnderscore ? "_" : "";
    // The processor prefix has priority over the name prefix, and only one of them is applied.
    // With processor prefix "fx", name prefix "osc1", the underscore join and the given name
    // "mix", the result is "fx_mix". An empty given name yields the prefix by itself.
    if (!walk.mProcessorNamePrefix.empty())
    {
        return given.empty() ? walk.mProcessorNamePrefix : walk.mProcessorNamePrefix + join + given;
    }
    // Reached only without a processor prefix. mNoPrefixOnProcessorName switches off this fallback
    // alone; it has no influence on the processor prefix above.
    if (!walk.mNoPrefixOnProcessorName && !walk.mNamePrefix.empty())
    {
        return given.empty() ? walk.mNamePrefix : walk.mNamePrefix + join + given;
    }
    return given;
}

// The processor the parameter belongs to and what reaches it: the processor, the pre-processor
// or both, and the transitions between them.
void ReadEngineBinding(const ParamAttributes& a, const ParamSectionOptions& options,
                       const ParamWalkContext& walk, ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    // The section's default spares each element from naming its processor. The attribute overrides
    // it, and is required only where the section has no default.
    std::string instance = options.mDefaultProcessorInstance;
    if (a.Has(kProcessorInstance))
    {
        instance = a.Text(kProcessorInstance);
    }
    else if (instance.empty())
    {
        ThrowRequired("processor_instance");
    }
    // The lookup goes through the ProcessorDescriptors singleton, so the processors have to be
    // registered there before parameters are parsed.
    const std::optional<int32_t> processorIndex = FindProcessorIndex(instance);
    if (!processorIndex)
    {
        KESTAVO_THROW("Processor name not defined " + instance);
    }
    d.mProcessorIndex = *processorIndex;

    // Only an explicit false value turns transmission off; a missing attribute leaves the
    // descriptor's initial setting. The blocks below, and later ReadValueContent and
    // ReadAudioSample, test this state, so it has to be settled first.
    if (a.Has(kTransmittedtoprocessor) && !ReadFlag(a.Get(kTransmittedtoprocessor), fullName))
    {
        d.mTransmission = ParamTransmission::NotTransmitted;
    }
    else
    {
        // The engine name and the preset-change flag are set only for a transmitted parameter, as
        // they describe its link to the engine.
        d.processor_paramname = EngineParamName(a, walk, fullName);
        if (a.Has(kUpdatepresetchangefromengine))
        {
            d.updatepresetchangefromengine =
                ReadFlag(a.Get(kUpdatepresetchangefromengine), fullName);
        }
    }

    if (a.Has(kPreprocessor))
    {
        // The mere presence of the attribute on an untransmitted parameter is refused, before its
        // value is read, so preprocessor="0" throws there as well.
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName +
                          ": `preprocessor` param MUST have transmittedtoprocessor=\"1\"");
        }
        if (ReadFlag(a.Get(kPreprocessor), fullName))
        {
            d.mTransmission = ParamTransmission::PreProcessor;
        }
    }
    if (a.Has(kSharedByPreAndProcessor))
    {
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": `shared_by_pre_and_processor` param MUST have "
                                     "transmittedtoprocessor=\"1\"");
        }
        if (ReadFlag(a.Get(kSharedByPreAndProcessor), fullName))
        {
            // Works because the preprocessor attribute was handled just above: if it already
            // claimed the parameter, a true shared flag is a contradiction. With preprocessor="0"
            // the shared flag is accepted.
            if (d.mTransmission == ParamTransmission::PreProcessor)
            {
                KESTAVO_THROW(fullName + ": `shared_by_pre_and_processor=\"1\"` and "
                                         "`processor=\"1\"` are exclusive");
            }
            d.mTransmission = ParamTransmission::SharedByPreAndProcessor;
        }
    }
    if (a.Has(kSendToPreproDuringTransition))
    {
        // Tests the transmission as settled by the two blocks above, so it has to stay after them.
        // A parameter sent only to the processor does not qualify.
        if (d.mTransmission != ParamTransmission::PreProcessor &&
            d.mTransmission != ParamTransmission::SharedByPreAndProcessor)
        {
            KESTAVO_THROW(fullName + ": `send_to_prepro_during_transition=\"1\"` requires to have "
                                     "`preprocessor=\"1\"` or `shared_by_pre_and_processor=\"1\"`");
        }
        d.send_to_prepro_during_transition = true;
    }
    if (a.Has(kTriggerTransition))
    {
        // Wider than the previous rule: any transmitted parameter may trigger a transition,
        // whichever side receives it.
        if (d.mTransmission == ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName +
                          ": `trigger_transition=\"1\"` requires to be sent to processor or "
                          "preprocessor");
        }
        d.trigger_transition = true;
    }
}

// The bytes of a data parameter's default: `datasize` bytes filled from `datainitval` as a
// float, a byte or a list of bytes (`datainittype`), else zeroes.
std::string ReadDataDefault(const ParamAttributes& a, const ContentParsingContext& context,
                            const std::string& dataType, const std::string& fullName)
{
    // The size may be an expression; a fraction is cut off, so 16.5 gives 16.
    const double sizeValue = std::trunc(EvaluateExpression(a.Text(kDatasize), context));
    // The negated form also refuses NaN, and the upper limit bounds the allocation below. The
    // conversion to size_t is made only after this test.
    if (!(sizeValue >= 0.0 && sizeValue <= static_cast<double>(kMaxDataSize)))
    {
        KESTAVO_THROW(fullName + ": datasize " + a.Text(kDatasize) + " must be between 0 and " +
                      std::to_string(kMaxDataSize) + ".");
    }
    const size_t size = static_cast<size_t>(sizeValue);
    // Zero-filled from the start, so the branches below only need to write what differs.
    std::string buffer(size, '\0');
    // Without an initial value the block stays all zeroes, and datainittype is not examined.
    if (!a.Has(kDatainitval))
    {
        return buffer;
    }
    const std::string initial = a.Text(kDatainitval);
    if (dataType == "float")
    {
        // The loop below writes four bytes at a time, so a size of 10 would make the last write
        // run past the end of the buffer. A size of 0 passes and writes nothing.
        if (size % 4 != 0)
        {
            KESTAVO_THROW(fullName +
                          ": When using datainitval, the datasize should be a multiple of 4");
        }
        // The one value is repeated over the whole block: datasize 8 with datainitval "0.5" stores
        // two floats of 0.5. The bytes are in the memory order of the machine, as memcpy copies
        // the float unchanged.
        const float value = static_cast<float>(ReadLeadingNumber(initial));
        for (size_t offset = 0; offset < size; offset += 4)
        {
            std::memcpy(buffer.data() + offset, &value, sizeof(value));
        }
    }
    else if (dataType == "byte")
    {
        const int value = std::atoi(initial.c_str());
        // Checked while still an int, because the cast to char would silently keep just the low
        // byte: 256 would be stored as 0.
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
        // The list has to cover the block exactly and is neither padded nor cut: datasize 4 with
        // "1,2,3" is refused. This match also lets the loop index pieces and buffer with the same
        // counter.
        if (pieces.size() != size)
        {
            KESTAVO_THROW(fullName +
                          ": you need to provide as many values as there are "
                          "bytes in the data. Expected `" +
                          std::to_string(size) + "` but found `" + std::to_string(pieces.size()) +
                          "`");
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
        KESTAVO_THROW(fullName + ": unknown value `" + dataType + "` for attribute `datainittype`");
    }
    return buffer;
}

// What the parameter holds: a string or data block (internal parameters only), or a float,
// with the item lists of its children.
void ReadValueContent(const ContentLoader& loader, const ParamAttributes& a,
                      ContentParsingContext& context, const ParamSectionOptions& options,
                      ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    // "float" is the default of datainittype and does not by itself make a data parameter. That
    // takes the type "string" or a datasize attribute.
    const std::string dataType = a.Has(kDatainittype) ? a.Text(kDatainittype) : "float";
    bool isDataParam = false;
    if (dataType == "string")
    {
        // Tested before anything is stored: a parameter exposed to the host cannot hold a string.
        // The datasize branch has the same rule.
        if (options.mIsVst)
        {
            KESTAVO_THROW("Param Data not allowed in vst params " + fullName);
        }
        // The block is as long as the text, without a terminating zero, so "abc" gives 3 bytes. A
        // datasize attribute is not consulted for strings.
        const std::string content = a.Text(kDatainitval);
        d.mDefaultValue.SetData(content.data(), content.size());
        isDataParam = true;
    }
    else if (!a.Has(kDatasize))
    {
        // This is the ordinary float parameter, the one branch in which item children are read.
        // Its default value is left to ReadDefaultValues.
        if (HasItemChildren(a.Element()))
        {
            loader.ReadParamItems(a.Element(), context, d);
        }
    }
    else
    {
        if (options.mIsVst)
        {
            KESTAVO_THROW("Param Data not allowed in vst params " + fullName);
        }
        const std::string buffer = ReadDataDefault(a, context, dataType, fullName);
        d.mDefaultValue.SetData(buffer.data(), buffer.size());
        isDataParam = true;
    }
    // On a float parameter the attribute has no effect and raises no error.
    if (isDataParam && a.Has(kVariablesize) && ReadFlag(a.Get(kVariablesize), fullName))
    {
        // Relies on ReadEngineBinding having settled the transmission: only a parameter that is
        // not sent to the engine may change its size.
        if (d.mTransmission != ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": variablesize param MUST have transmittedtoprocessor=\"0\"");
        }
        d.SetFlag(ParamFlag::variablesize);
    }
}

// The single id, and whether MIDI learn may assign the parameter (host-exposed ones, and
// internal ones where the section allows it).
void ReadMidiAssignment(const ParamAttributes& a, const ParamSectionOptions& options,
                        ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    if (a.Has(kSingleid))
    {
        // The block indices are replaced first, so it is the resulting text that has to start with
        // an integer. The error message quotes that replaced text.
        d.singleid =
            ParseInt32(ReplaceBlockIndices(a.Text(kSingleid), fullName, -1), fullName, "singleid");
    }
    // Where assignment is allowed there are three cases: the attribute decides if present; without
    // it, a section that is not assignable by default clears the flag; otherwise the descriptor's
    // initial flag stays.
    if (options.mIsVst || options.mAllowAssignableInternalParam)
    {
        if (a.Has(kMidiassignable))
        {
            d.SetFlag(ParamFlag::midiassignable, ReadFlag(a.Get(kMidiassignable), fullName));
        }
        else if (!options.mMidiAssignableByDefault)
        {
            d.SetFlag(ParamFlag::midiassignable, false);
        }
    }
    else
    {
        // Presence alone is the error, so even midiassignable="0" is refused on an internal
        // parameter in a section that does not allow it.
        if (a.Has(kMidiassignable))
        {
            KESTAVO_THROW("An internal parameter cannot be midiassignable : " + fullName);
        }
        d.SetFlag(ParamFlag::midiassignable, false);
    }
    d.midiprefixname = a.Text(kMidiprefixname);
}

// Macro and modulation roles: a mappable parameter, the mapping parameter that holds its
// assignments, their companions (amount, base, total, minimum, maximum) and macro names.
void ReadMappingRoles(const ParamAttributes& a, const ContentParsingContext& context,
                      ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    if (a.Has(kMappable))
    {
        // The attribute may say false, yet the companions below are still read and mapping_param
        // is still required, because those steps follow its presence.
        d.SetRole(MappingRole::mappable, ReadFlag(a.Get(kMappable), fullName));
        if (!a.Has(kMappingParam))
        {
            ThrowRequired("mapping_param");
        }
        d.mapping_param = ReplaceBlockIndices(a.Text(kMappingParam), fullName, 0);
        if (a.Has(kNbMapping))
        {
            const double count = std::trunc(EvaluateExpression(a.Text(kNbMapping), context));
            // The same negated range test as for datasize: NaN, negative and oversized counts are
            // refused before the cast to an unsigned type.
            if (!(count >= 0.0 && count <= static_cast<double>(kMaxItemCount)))
            {
                KESTAVO_THROW(fullName + ": nb_mapping " + a.Text(kNbMapping) +
                              " must be between 0 and " + std::to_string(kMaxItemCount) + ".");
            }
            d.nb_mapping = static_cast<uint64_t>(count);
        }
        if (a.Has(kMappedSlot))
        {
            // Parsed as a plain integer, whereas mapping_index further down accepts an expression.
            d.mapped_slot = ParseInt32(ReplaceBlockIndices(a.Text(kMappedSlot), fullName, 0),
                                       fullName, "mapped_slot");
        }
        // A mappable element is assignable unless it says otherwise. The role is set only here, so
        // map_assignable on an element without "mappable" is not read.
        d.SetRole(MappingRole::map_assignable,
                  a.Has(kMapAssignable) ? ReadFlag(a.Get(kMapAssignable), fullName) : true);
    }
    if (a.Has(kIsMappingParam))
    {
        const bool isMapping = ReadFlag(a.Get(kIsMappingParam), fullName);
        d.SetRole(MappingRole::is_mapping_param, isMapping);
        // A mapping parameter has its own default: four bytes with all bits set, which is -1 as a
        // 32-bit integer. It replaces whatever ReadValueContent stored. The two save flags are
        // switched on here, but ReadSaveAndLoadFlags runs later, so explicit attributes can still
        // change them.
        if (isMapping)
        {
            d.SetFlag(ParamFlag::savedinstate);
            d.SetFlag(ParamFlag::savedinpreset);
            const int32_t allOnes = -1;
            d.mDefaultValue.SetData(&allOnes, sizeof(allOnes));
        }
        // Required whenever is_mapping_param is written, even with a false value.
        if (!a.Has(kMappableParam))
        {
            ThrowRequired("mappable_param");
        }
        d.mappable_param = ReplaceBlockIndices(a.Text(kMappableParam), fullName, 0);
    }
    // One table for six roles that share the same rules, so a new companion role needs only a row
    // here, next to its Attr and its MappingRole.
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
        if (!a.Has(attribute))
        {
            continue;
        }
        const bool value = ReadFlag(a.Get(attribute), fullName);
        d.SetRole(role, value);
        // Needs the is_mapping_param role decided above. Only a true value conflicts: a mapping
        // parameter may carry is_mapping_amount_param="0", provided the attributes required below
        // are there.
        if (value && d.HasRole(MappingRole::is_mapping_param))
        {
            KESTAVO_THROW("Param " + fullName + " can't have is_mapping_param and " +
                          std::string(kAttrNames[attribute]) + " at the same time.");
        }
        if (!a.Has(kMappableParam))
        {
            ThrowRequired("mappable_param");
        }
        // With several companion attributes on one element this runs again for each, reading the
        // same attributes and so storing the same values.
        d.mappable_param = ReplaceBlockIndices(a.Text(kMappableParam), fullName, 0);
        if (!a.Has(kMappingIndex))
        {
            ThrowRequired("mapping_index");
        }
        // The block indices are replaced before the expression is evaluated, and the result is
        // truncated towards zero.
        d.mapping_index = EvaluateInt32(ReplaceBlockIndices(a.Text(kMappingIndex), fullName, 0),
                                        context, fullName, "mapping_index");
    }
    if (a.Has(kIsMacroNameParam))
    {
        d.SetRole(MappingRole::is_macro_name_param, ReadFlag(a.Get(kIsMacroNameParam), fullName));
        // Both roles tested here were set earlier in this function, so this block has to come
        // last.
        if (d.HasRole(MappingRole::is_macro_name_param) &&
            (d.HasRole(MappingRole::is_mapping_param) ||
             d.HasRole(MappingRole::is_mapping_amount_param)))
        {
            KESTAVO_THROW("Param " + fullName +
                          " can't have is_macro_name_param and is_mapping_param or "
                          "is_mapping_amount_param at the same time.");
        }
        // Depends on ReadValueContent, which has already stored a data block for parameters with a
        // datasize or of type "string".
        if (d.mDefaultValue.IsFloat())
        {
            KESTAVO_THROW("Parameter with is_macro_name_param must be a data parameter. "
                          "(requires attribute datasize)");
        }
    }
}

// The value curve: the element's own mapping attributes, or "mapping" children by version (the
// newest one is the current curve).
void ReadValueMapping(const ContentLoader& loader, const ParamAttributes& a,
                      const ContentParsingContext& context, ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    const XmlNode* element = a.Element();
    // The element's own attributes are tried first. An empty result means it has none that define
    // a curve, and only then are the children read.
    const std::optional<MappingTools::ValueRange> ownRange =
        loader.MakeParamMapping(GatherMappingAttributes(a.All(), element), fullName, context);
    if (ownRange)
    {
        d.mapping = *ownRange;
        // The two forms exclude each other, so a child next to own attributes is an error and is
        // not silently ignored.
        if (element->first_node("mapping") != nullptr)
        {
            KESTAVO_THROW(fullName + ": can't have <mapping> child node if the param already has "
                                     "mapping attributes");
        }
        return;
    }
    // Children are taken in document order, which the version check below requires to be
    // ascending. With neither attributes nor children the loop does nothing and the descriptor
    // keeps its initial mapping.
    for (const XmlNode* child = element->first_node("mapping"); child != nullptr;
         child = child->next_sibling("mapping"))
    {
        const XmlAttribute* version = FindAttribute(child, "version");
        if (version == nullptr)
        {
            ThrowRequired("version", fullName);
        }
        // String constants are substituted before parsing, so the version may be written through a
        // constant.
        const Version parsed = ParseVersion(
            SubstituteStringConstants(AttributeText(version), context.mStringConstants));
        // The attribute names are the same as on the param element, which lets MakeParamMapping
        // apply identical rules to both.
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
            loader.MakeParamMapping(childAttributes, fullName, context);
        // On the param element an empty result is fine, but a child exists only to describe a
        // curve. A child with nothing but a version or a precision ends up here.
        if (!range)
        {
            KESTAVO_THROW(fullName + ": missing mapping info in <mapping> child node.");
        }
        VersionedEntry entry;
        entry.mVersion = {parsed.mMajor, parsed.mMinor, parsed.mPatch};
        // Compared with the previous entry only, which is enough to keep the whole list ascending.
        // For example, 1.0.0 followed by 2.0.0 passes, and the reverse throws.
        if (!d.mVersionedEntries.empty() &&
            IsVersionLower(entry.mVersion, d.mVersionedEntries.back().mVersion))
        {
            KESTAVO_THROW("Versionned mappings must be ordered by version number");
        }
        entry.mMapping = std::move(*range);
        d.mVersionedEntries.push_back(std::move(entry));
        // Copied from the stored entry because the local range has been moved from. Each round
        // overwrites the last, so after the loop the newest version is the current curve.
        d.mapping = d.mVersionedEntries.back().mMapping;
    }
}

// The default value (normalized, an expression, or a mapped value through the curve) and the
// reset value.
void ReadDefaultValues(const ParamAttributes& a, const ContentParsingContext& context,
                       ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    // The default may be given in one form only. These two checks refuse each pair among the three
    // attributes, so the chain below never has to choose between them.
    if (a.Has(kDefaultvalnorm) && a.Has(kDefaultvalnormeval))
    {
        KESTAVO_THROW("Param " + fullName +
                      ": can't have both defaultvalnorm and "
                      "defaultvalnormeval.");
    }
    if ((a.Has(kDefaultvalnorm) || a.Has(kDefaultvalnormeval)) && a.Has(kDefaultvalmapped))
    {
        KESTAVO_THROW("Param " + fullName +
                      ": can't have both defaultvalnorm and "
                      "defaultvalmapped.");
    }
    // Stays empty when no form is given, so that a missing default can be told apart from a
    // default of 0.
    std::optional<float> defaultValue;
    if (a.Has(kDefaultvalnorm))
    {
        defaultValue = static_cast<float>(ReadLeadingNumber(a.Text(kDefaultvalnorm)));
    }
    else if (a.Has(kDefaultvalnormeval))
    {
        defaultValue = static_cast<float>(EvaluateExpression(a.Text(kDefaultvalnormeval), context));
    }
    else if (a.Has(kDefaultvalmapped))
    {
        // Converts through d.mapping, so ReadValueMapping must have run. Before that, the value
        // would be normalized with the descriptor's initial curve.
        defaultValue = d.mapping.ToNormalized(
            static_cast<float>(ReadLeadingNumber(a.Text(kDefaultvalmapped))));
    }
    // The reset value follows the default. Without any of the three attributes both fields are
    // left alone, and a data parameter keeps the bytes stored earlier.
    if (defaultValue)
    {
        d.mDefaultValue.SetFloat(*defaultValue);
        d.resetvalnorm = *defaultValue;
    }
    if (a.Has(kResetable))
    {
        d.resetable = ReadFlag(a.Get(kResetable), fullName);
    }
    // Comes after the default so that it can override the copy: a default of 0.5 with
    // resetvalnorm="0" starts at 0.5 and resets to 0.
    if (a.Has(kResetvalnorm))
    {
        d.resetvalnorm = static_cast<float>(ReadLeadingNumber(a.Text(kResetvalnorm)));
    }
}

// The flags the host sees (bypass, read-only, MIDI helper, meter, program change); internal
// parameters carry none. In Studio One a parameter that may not be automated only loses the
// can-automate flag instead of becoming read-only.
void ReadHostFlags(const ParamAttributes& a, const ContentParsingContext& context,
                   const ParamSectionOptions& options, HostType host, ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    // Counts the claims on the host flags. Most attributes count by presence, whatever their
    // value, but automatable counts only when it reads as 1. So midicc="1" with automatable="0"
    // counts as one and passes, while midicc="1" with automatable="1" counts as two and throws.
    const int exclusive =
        (a.Has(kVstnoflag) ? 1 : 0) + (a.Has(kBypass) ? 1 : 0) + (a.Has(kMidicc) ? 1 : 0) +
        (a.Has(kIsmetervalue) ? 1 : 0) + (a.Has(kIsprogramchange) ? 1 : 0) +
        (a.Has(kAutomatable) && std::atoi(a.Text(kAutomatable).c_str()) == 1 ? 1 : 0);
    if (exclusive > 1)
    {
        KESTAVO_THROW("Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are "
                      "exclusive.");
    }
    if (!options.mIsVst)
    {
        // A single claim is already too many for an internal parameter, automatable="1" included.
        // automatable="0" is not counted and passes.
        if (exclusive > 0)
        {
            KESTAVO_THROW("Internal parameter " + fullName + " can't have vst flags.");
        }
        // Internal parameters carry no host flags, whatever "automatable" says.
        d.mVstFlags = 0;
        return;
    }
    if (a.Has(kVstnoflag))
    {
        // The text is compared literally, so only "1" is accepted. Writing the attribute to turn
        // the flag off is refused as pointless, as it is for bypass below.
        if (a.Text(kVstnoflag) != "1")
        {
            KESTAVO_THROW("Useless parameters vstnoflag");
        }
        d.mVstFlags = 0;
    }
    if (a.Has(kBypass))
    {
        if (a.Text(kBypass) != "1")
        {
            KESTAVO_THROW("Useless parameters bypass");
        }
        d.mVstFlags = VstParamFlags::kBypass;
    }
    // Placed before midicc, ismetervalue and isprogramchange, whose assignments replace the whole
    // flag set and so override what is decided here.
    if (a.Has(kAutomatable))
    {
        // A non-zero value changes nothing, since the descriptor's flags are left as they are; it
        // is only noted in the log and does not stop loading.
        if (EvaluateExpression(a.Text(kAutomatable), context) != 0.0)
        {
            CLog::Log("description", LogLevel::Notice, "Useless parameters CanAutomate for param ",
                      fullName);
        }
        else if (host == HostType::StudioOne)
        {
            // Clears one bit and keeps the others, whereas the other hosts' branch below replaces
            // the whole set with read-only.
            d.mVstFlags &= ~VstParamFlags::kCanAutomate;
        }
        else
        {
            d.mVstFlags = VstParamFlags::kReadOnly;
        }
    }
    if (a.Has(kMidicc))
    {
        if (a.Text(kMidicc) == "0")
        {
            KESTAVO_THROW("Useless parameters IsMidiCCHelper");
        }
        d.mVstFlags = VstParamFlags::kMidiHelper;
    }
    if (a.Has(kIsmetervalue))
    {
        if (a.Text(kIsmetervalue) == "0")
        {
            KESTAVO_THROW("Useless parameters metervalue");
        }
        // A meter shows a value that is not the user's to save, so it also leaves the state, the
        // preset and the modified mark untouched. ReadSaveAndLoadFlags runs afterwards and can
        // still override these three flags through explicit attributes.
        d.mVstFlags = VstParamFlags::kMeterValue;
        d.SetFlag(ParamFlag::notsetmodified);
        d.SetFlag(ParamFlag::savedinstate, false);
        d.SetFlag(ParamFlag::savedinpreset, false);
    }
    // A false value leaves the flags as they are, though the attribute was still counted as a
    // claim above.
    if (a.Has(kIsprogramchange) && ReadFlag(a.Get(kIsprogramchange), fullName))
    {
        d.mVstFlags = VstParamFlags::kProgramChange;
    }
}

// Where the value is saved (state, preset, preference file), how loading and undo treat it,
// and what the engine may send back.
void ReadSaveAndLoadFlags(const ParamAttributes& a, const ContentParsingContext& context,
                          ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    if (a.Has(kSavedinpreffile))
    {
        // Saving in the preference file switches off state and preset saving and the modified
        // mark. These are only starting values: the attributes handled further down can set them
        // again, so savedinpreffile="1" with savedinstate="1" ends with both.
        if (ReadConstantFlag(a.Get(kSavedinpreffile), fullName, context))
        {
            d.SetFlag(ParamFlag::savedinpreffile);
            d.SetFlag(ParamFlag::notsetmodified);
            d.SetFlag(ParamFlag::savedinstate, false);
            d.SetFlag(ParamFlag::savedinpreset, false);
        }
        else
        {
            // A false value clears just this flag; it does not bring back state or preset saving.
            d.SetFlag(ParamFlag::savedinpreffile, false);
        }
    }
    if (a.Has(kNotsetmodified))
    {
        // Runs after savedinpreffile and so has the last word on notsetmodified. A false value
        // here clears that flag but leaves state and preset saving as the previous block set them.
        if (ReadConstantFlag(a.Get(kNotsetmodified), fullName, context))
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
    // These are applied after the two blocks above, so that an explicit savedinstate or
    // savedinpreset wins over the value implied by them, by a meter or by a mapping parameter.
    static constexpr std::pair<Attr, ParamFlag> kConstantFlags[] = {
        {kSavedinstate, ParamFlag::savedinstate},
        {kSavedinpreset, ParamFlag::savedinpreset},
        {kSavedinpresetifuserchangemacro, ParamFlag::savedinpresetifuserchangemacro},
        {kHistoryignorefromUI, ParamFlag::historyignorefromUI},
        {kHistoryignorefromprocessor, ParamFlag::historyignorefromprocessor},
    };
    for (const auto& [attribute, flag] : kConstantFlags)
    {
        if (a.Has(attribute))
        {
            d.SetFlag(flag, ReadConstantFlag(a.Get(attribute), fullName, context));
        }
    }
    // Has to precede the optimize attributes, which test this flag and refuse to be combined with
    // it.
    if (a.Has(kIgnoreonload))
    {
        d.SetFlag(ParamFlag::ignoreonload, ReadFlag(a.Get(kIgnoreonload), fullName));
    }
    if (a.Has(kResetonload))
    {
        d.SetFlag(ParamFlag::resetonload, ReadFlag(a.Get(kResetonload), fullName));
    }
    if (a.Has(kEnginelistener))
    {
        d.enginelistener = ReadFlag(a.Get(kEnginelistener), fullName);
    }
    if (a.Has(kCanLoseMessageFromProcessor))
    {
        d.can_lose_message_from_processor = ReadFlag(a.Get(kCanLoseMessageFromProcessor), fullName);
    }
    if (a.Has(kOptimizesaveload))
    {
        // The combined attribute stands for both single ones, so it tolerates neither beside it.
        // If both are present, the message names optimizesave.
        if (a.Has(kOptimizesave) || a.Has(kOptimizeload))
        {
            KESTAVO_THROW(fullName + ": Can't have " +
                          (a.Has(kOptimizesave) ? "optimizesave" : "optimizeload") +
                          " if optimizesaveload is present.");
        }
        if (d.HasFlag(ParamFlag::ignoreonload))
        {
            KESTAVO_THROW(fullName + ": Can't have optimizeload and ignoreonload on a parameter.");
        }
        const bool value = ReadFlag(a.Get(kOptimizesaveload), fullName);
        d.SetFlag(ParamFlag::optimizesave, value);
        d.SetFlag(ParamFlag::optimizeload, value);
    }
    else
    {
        if (a.Has(kOptimizesave))
        {
            d.SetFlag(ParamFlag::optimizesave, ReadFlag(a.Get(kOptimizesave), fullName));
        }
        if (a.Has(kOptimizeload))
        {
            // The conflict with ignoreonload concerns loading only, so optimizesave above is
            // accepted together with it.
            if (d.HasFlag(ParamFlag::ignoreonload))
            {
                KESTAVO_THROW(fullName +
                              ": Can't have optimizeload and ignoreonload on a parameter.");
            }
            d.SetFlag(ParamFlag::optimizeload, ReadFlag(a.Get(kOptimizeload), fullName));
        }
    }
    if (a.Has(kStream))
    {
        // Parsed directly, without replacing block indices.
        d.stream = ParseInt32(a.Text(kStream), fullName, "stream");
    }
    if (a.Has(kHideOnMono))
    {
        d.SetFlag(ParamFlag::hide_on_mono, ReadFlag(a.Get(kHideOnMono), fullName));
    }
}

// An audio sample object (its default record) or an audio sample path.
void ReadAudioSample(const ParamAttributes& a, ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    // The object form takes priority: is_audio_sample_path is looked at only when the object
    // attribute is missing or false.
    if (a.Has(kIsAudioSampleObject) && ReadFlag(a.Get(kIsAudioSampleObject), fullName))
    {
        // A named default sample is a record of kind 0; without one the empty record.
        JuceKestavoLib::AudioSample sample;
        if (a.Has(kDefaultSamplePath))
        {
            sample.SetPath(a.Text(kDefaultSamplePath));
            sample.kind = 0;
        }
        // The record is serialized even when no default path is given, so the default value is an
        // archive of an empty sample and not an empty block.
        const std::string archive = JuceKestavoLib::SerializeAudioSample(sample);
        d.SetFlag(ParamFlag::is_audio_sample_object);
        // Set directly, without the attribute that ReadValueContent looks for, because the length
        // of the archive depends on the sample.
        d.SetFlag(ParamFlag::variablesize);
        // The same rule as for other variable-size parameters, repeated here because this flag
        // does not pass through ReadValueContent. It uses the transmission settled by
        // ReadEngineBinding.
        if (d.mTransmission != ParamTransmission::NotTransmitted)
        {
            KESTAVO_THROW(fullName + ": audio sample object param MUST have "
                                     "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
        }
        // Replaces any default an earlier group stored, which is why this group runs after
        // ReadDefaultValues.
        d.mDefaultValue.SetData(archive.data(), archive.size());
    }
    else if (a.Has(kIsAudioSamplePath) && ReadFlag(a.Get(kIsAudioSamplePath), fullName))
    {
        // A default sample belongs to the object that holds the record; on the path parameter it
        // is refused, not ignored.
        if (a.Has(kDefaultSamplePath))
        {
            KESTAVO_THROW(fullName + ": default_sample_path must be on the audio_sample_object, "
                                     "not on the audio_sample_path.");
        }
        d.SetFlag(ParamFlag::is_audio_sample_path);
        d.mDefaultValue.SetData(nullptr, 260);
    }
}

// How incoming MIDI drives the parameter (RPN scale, real-time MIDI) and whether it receives
// transferred values.
void ReadMidiResponse(const ParamAttributes& a, const ContentParsingContext& context,
                      ParameterDescriptors& d)
{
    const std::string& fullName = d.name;
    if (a.Has(kRpnscalefactor))
    {
        const float scale = static_cast<float>(ReadLeadingNumber(a.Text(kRpnscalefactor)));
        // A scale of 0 is skipped and the descriptor's initial factor stays in place.
        if (scale != 0.0f)
        {
            d.rpnscalefactor = scale;
        }
    }
    if (a.Has(kRealtimemidi))
    {
        d.SetFlag(ParamFlag::realtimemidi,
                  ReadConstantFlag(a.Get(kRealtimemidi), fullName, context));
    }
    if (a.Has(kParamTransferTarget))
    {
        d.SetFlag(ParamFlag::param_transfer_target,
                  ReadConstantFlag(a.Get(kParamTransferTarget), fullName, context));
    }
}
} // namespace

// Turns one element into a complete descriptor or throws; the descriptor is local, so a failure
// leaves no half-filled one with the caller. The context is not const because ReadValueContent
// passes it on to ReadParamItems.
ParameterDescriptors ContentLoader::ReadParamTag(const XmlNode* element,
                                                 ContentParsingContext& context,
                                                 const ParamSectionOptions& options,
                                                 const ParamWalkContext& walk) const
{
    // The groups run in this order: a later one may read what an earlier one decided (the name,
    // the transmission, the value curve), and the first rule that fails names the error.
    const ParamAttributes attributes(element);
    // Starts from the descriptor's own initial values. The groups mostly write only what an
    // attribute asks for, so those initial values are the effective defaults of an element with
    // few attributes.
    ParameterDescriptors d;
    ReadNames(attributes, walk, d);
    ReadEngineBinding(attributes, options, walk, d);
    ReadValueContent(*this, attributes, context, options, d);
    ReadMidiAssignment(attributes, options, d);
    ReadMappingRoles(attributes, context, d);
    // Has to stay ahead of ReadDefaultValues, which converts a mapped default through the curve
    // chosen here.
    ReadValueMapping(*this, attributes, context, d);
    ReadDefaultValues(attributes, context, d);
    // Has to stay ahead of ReadSaveAndLoadFlags, so that explicit save attributes override what a
    // meter value implies.
    ReadHostFlags(attributes, context, options, mHostType, d);
    ReadSaveAndLoadFlags(attributes, context, d);
    ReadAudioSample(attributes, d);
    ReadMidiResponse(attributes, context, d);
    return d;
}
} // namespace Kestavo::ZuzevuvEda
