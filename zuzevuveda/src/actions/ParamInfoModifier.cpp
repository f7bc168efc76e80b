/*
 * Lets the selected item of a discrete source parameter restyle a destination parameter. Create
 * turns each "child" element into one entry, in document order, and listens to the source only
 * once all entries are built. On a change the source value is scaled to a position in its item
 * list, and the entry at that position is applied to the destination through the controller.
 * Entries are matched by position, not by name, so the order of the children must follow the order
 * of the source's items.
 */
#include "actions/ParamInfoModifier.h"

#include "CException.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
std::unique_ptr<ParamInfoModifier> ParamInfoModifier::Create(const XmlNode* element,
                                                             const ParamIdResolver& resolver,
                                                             IActionController& controller,
                                                             SShared& shared)
{
    const ParamId sourceId = ActionFileParsingHelper::ReadParamId(element, "src", resolver, shared);
    const std::string destinationName =
        ActionFileParsingHelper::ReadRequired(element, "dest", shared);
    // Resolved by hand because the error below quotes the name.
    const ParamId destinationId = resolver(destinationName);
    if (destinationId == kNoParamId)
    {
        KESTAVO_THROW("[DISCRETE PARAM CONVERTER] Unknown destination param: " + destinationName);
    }

    // The value ranges are read as the description reads them, with this file's constants and
    // without the description's mapping tables.
    ContentLoader reader(0, false, HostType::Unknown); // no host flags are read here
    ContentParsingContext& context = reader.GetContext();
    // The constants have to be in the context before the first MakeParamMapping call, since that
    // call receives this context to read the mapping attributes.
    context.mArithmeticConstants.insert(shared.GetDoubleConstants().begin(),
                                        shared.GetDoubleConstants().end());
    context.mStringConstants.insert(shared.GetStringConstants().begin(),
                                    shared.GetStringConstants().end());

    std::vector<InfoEntry> entries;
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        // Comments and text between the elements are also nodes in the tree and are passed over;
        // an element with another tag is an error.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string_view tag(child->name(), child->name_size());
        if (tag != "child")
        {
            KESTAVO_THROW("[DISCRETE PARAM CONVERTER] Unknown node " + std::string(tag));
        }
        InfoEntry entry;
        entry.mTitle = ActionFileParsingHelper::ReadRequired(child, "name", shared);
        // Presence alone switches the reset on; the attribute's text is not read.
        entry.mReset = FindAttribute(child, "reset_on_change") != nullptr;
        MappingAttributes mapping;
        mapping.mMapping = FindAttribute(child, "mapping");
        mapping.mMin = FindAttribute(child, "mapping-min");
        mapping.mMax = FindAttribute(child, "mapping-max");
        mapping.mPrecision = FindAttribute(child, "mapping-precision");
        mapping.mPrecisionFinetune = FindAttribute(child, "mapping-precision-finetune");
        mapping.mFlipped = FindAttribute(child, "mapping-flipped");
        mapping.mTable = FindAttribute(child, "mapping-table");
        mapping.mTagName.assign(tag);
        // The attribute pointers may be null. An entry without a resulting range keeps mRange
        // empty, which the mapped default and the change handler both test.
        entry.mRange = reader.MakeParamMapping(mapping, entry.mTitle, context);

        const XmlAttribute* mapped = FindAttribute(child, "defaultvalmapped");
        const XmlAttribute* normalized = FindAttribute(child, "defaultvalnorm");
        if (mapped != nullptr && normalized != nullptr)
        {
            KESTAVO_THROW("Param " + entry.mTitle +
                          ": can't have both defaultvalnorm and defaultvalmapped.");
        }
        if (mapped != nullptr)
        {
            // The conversion below needs a range to work with; dereferencing an empty optional
            // would be undefined.
            if (!entry.mRange)
            {
                KESTAVO_THROW("Param " + entry.mTitle +
                              ": can't defaultvalmapped without a mapping.");
            }
            // The default is stored normalized whichever attribute supplies it. With a linear
            // range of 0 to 200, a mapped default of 50 is stored as 0.25.
            entry.mDefault = entry.mRange->ToNormalized(static_cast<float>(
                ActionFileParsingHelper::ReadLeadingNumber(JuceKestavoLib::AttributeText(mapped))));
            entry.mHasDefault = true;
        }
        else if (normalized != nullptr)
        {
            // Taken as written: no range is needed and no limit to 0 .. 1 is applied here.
            entry.mDefault = static_cast<float>(ActionFileParsingHelper::ReadLeadingNumber(
                JuceKestavoLib::AttributeText(normalized)));
            entry.mHasDefault = true;
        }
        if (const XmlAttribute* unit = FindAttribute(child, "unit"))
        {
            entry.mUnit = JuceKestavoLib::AttributeText(unit);
        }
        entries.push_back(std::move(entry));
    }
    std::unique_ptr<ParamInfoModifier> modifier(
        new ParamInfoModifier(std::move(entries), controller, sourceId, destinationId));
    // Registered last, so an exception from a bad child cannot leave the controller with a pointer
    // to a destroyed object.
    controller.AddParamListener(sourceId, modifier.get());
    return modifier;
}

ParamInfoModifier::ParamInfoModifier(std::vector<InfoEntry> entries, IActionController& controller,
                                     ParamId sourceId, ParamId destinationId)
    : mEntries(std::move(entries))
    , mController(controller)
    , mSourceId(sourceId)
    , mDestinationId(destinationId)
{
}

void ParamInfoModifier::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t)
{
    // The empty test also protects the index limit below, where size() - 1 would wrap around for
    // an empty list.
    if (id != mSourceId || mEntries.empty())
    {
        return;
    }
    const size_t count = mController.GetParamDescriptor(mSourceId).GetItemList().GetCount();
    // The items are spread evenly over 0 .. 1, the last one at 1. With 5 items a value of 0.75
    // gives 4 * 0.75 = 3, so entry 3 is used; with only 3 entries it becomes entry 2. An empty
    // item list gives position 0.
    const float position = static_cast<float>(count > 0 ? count - 1 : 0) * value.GetFloat();
    // An item without an entry (a file with fewer entries than items) takes the nearest entry.
    size_t index = 0;
    // A position below 1, or NaN, stays on entry 0 and never reaches the conversion to an unsigned
    // type.
    if (position >= 1.0f)
    {
        // The inner limit comes before the cast because converting a float too large for size_t is
        // undefined; the outer one keeps the index inside mEntries.
        index = std::min(static_cast<size_t>(std::min(position, 1.0e9f)), mEntries.size() - 1);
    }
    const InfoEntry& entry = mEntries[index];
    mController.SetParamTitle(mDestinationId, entry.mTitle);
    if (entry.mRange)
    {
        mController.SetParamValueRange(mDestinationId, *entry.mRange);
    }
    if (entry.mUnit)
    {
        mController.SetParamUnit(mDestinationId, *entry.mUnit);
    }
    if (entry.mHasDefault)
    {
        mController.SetParamDefaultValue(mDestinationId, entry.mDefault);
        if (entry.mReset)
        {
            // The write carries kActionWrite and not the source of the triggering change, which
            // this handler does not look at.
            mController.SetParamValue(ActionSource::kActionWrite, mDestinationId,
                                      ParamValue(entry.mDefault));
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
