/*
 * Resets chosen parameters to preset values when a discrete master parameter moves to another
 * item. Create checks that the children fit the master's items and turns their "param" elements
 * into float and data resets computed up front, so a change only has to write them. The change
 * handler keeps the bypass state and the last master value, ignores changes that come from
 * loading, restoring or locking, and otherwise writes the matching item's resets followed by the
 * common ones.
 */
#include "actions/ParamReseter.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
// Shared by the outer walk over the items and the inner walk over their parameters, so both levels
// expand numbers the same way.
constexpr uint32_t kResetWalk = BuildArrayOption::kNumericAsDouble;

double Evaluate(const XmlAttribute* attribute, const SShared& shared)
{
    return ArithmeticExpression::Evaluate(JuceKestavoLib::AttributeText(attribute),
                                          shared.GetDoubleConstants());
}

// Serves the error text only. Casting NaN, infinity or a value beyond long long is undefined, so
// non-finite values are printed as doubles and the rest is limited to 9.0e18, just inside the
// type's range.
std::string IntegerText(double value)
{
    return std::isfinite(value)
               ? std::to_string(static_cast<long long>(std::clamp(value, -9.0e18, 9.0e18)))
               : std::to_string(value);
}

// Yields the normalized value to write back. At most one of three attributes may set it, and with
// none of them the parameter's own default is used, or 0 if that default is not a float.
float FloatResetValue(const XmlNode* param, const ParameterDescriptors& descriptor,
                      const SShared& shared)
{
    const XmlAttribute* normalized = FindAttribute(param, "defaultvalnorm");
    const XmlAttribute* mapped = FindAttribute(param, "defaultvalmapped");
    const XmlAttribute* item = FindAttribute(param, "default_item");
    // Each comparison counts as 0 or 1, so the sum is the number of attributes present.
    if ((normalized != nullptr) + (mapped != nullptr) + (item != nullptr) > 1)
    {
        KESTAVO_THROW("[ParamReseter] param " + descriptor.name +
                      ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are "
                      "exclusive.");
    }
    if (normalized != nullptr)
    {
        return static_cast<float>(Evaluate(normalized, shared));
    }
    if (mapped != nullptr)
    {
        // Converted with the target parameter's own mapping, so in a run of parameters the same
        // text may give a different normalized value for each.
        return descriptor.mapping.ToNormalized(static_cast<float>(Evaluate(mapped, shared)));
    }
    if (item != nullptr)
    {
        const size_t count = descriptor.GetItemList().GetCount();
        const double index = std::trunc(Evaluate(item, shared));
        // The fraction is dropped first, so 2.7 selects item 2. The negated test also turns away
        // NaN, and a parameter without items accepts no index. Only after this test is the cast to
        // an unsigned integer well defined.
        if (!(index >= 0.0 && index < static_cast<double>(count)))
        {
            KESTAVO_THROW("[ParamReseter] " + descriptor.name + ": default_item " +
                          IntegerText(index) + " invalid. Parameter has " + std::to_string(count) +
                          " discrete values.");
        }
        return ActionFileParsingHelper::ItemValue(static_cast<uint64_t>(index), count);
    }
    return descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f;
}

// Builds the bytes to write for a data parameter. The length comes from the parameter's default,
// and the text fills it with one repeated float, one repeated byte, or a comma-separated list of
// bytes.
std::vector<uint8_t> DataResetValue(const XmlNode* param, const ParameterDescriptors& descriptor)
{
    std::vector<uint8_t> bytes(descriptor.mDefaultValue.GetSize(), 0);
    const XmlAttribute* initial = FindAttribute(param, "datainitval");
    if (initial == nullptr)
    {
        KESTAVO_THROW("[ParamReseter] When using data, you must provide a data reset value.");
    }
    const std::string text = JuceKestavoLib::AttributeText(initial);
    const XmlAttribute* typeAttribute = FindAttribute(param, "datainitype");
    const std::string type =
        typeAttribute != nullptr ? JuceKestavoLib::AttributeText(typeAttribute) : "float";
    if (type == "float")
    {
        // The loop below writes 4 bytes per step. With 10 bytes the step at offset 8 would run 2
        // bytes past the end.
        if (bytes.size() % 4 != 0)
        {
            KESTAVO_THROW("When using datainitval, the datasize should be a multiple of 4");
        }
        const auto value = static_cast<float>(ActionFileParsingHelper::ReadLeadingNumber(text));
        for (size_t offset = 0; offset < bytes.size(); offset += 4)
        {
            // Copied as raw bytes, in the byte order of the machine, because a byte buffer cannot
            // simply be accessed as floats.
            std::memcpy(bytes.data() + offset, &value, sizeof(value));
        }
    }
    else if (type == "byte")
    {
        // The unsigned cast lets one comparison cover both ends: -1 becomes 4294967295 and is
        // refused by the test for more than 255.
        const auto value = static_cast<uint32_t>(ParseLeadingInt(text));
        if (value > 255)
        {
            KESTAVO_THROW("byte datainitval must be between 0 and 255.");
        }
        std::fill(bytes.begin(), bytes.end(), static_cast<uint8_t>(value));
    }
    else if (type == "bytes")
    {
        std::vector<std::string> pieces;
        SplitString(text, pieces, ",");
        // The list has to cover the data exactly; for 4 bytes "1,2,3" is refused. This also keeps
        // the index k below inside bytes.
        if (pieces.size() != bytes.size())
        {
            KESTAVO_THROW("bytes datainitval : you need to provide as many values as there are "
                          "bytes in the data. Expected `" +
                          std::to_string(bytes.size()) + "` but found `" +
                          std::to_string(pieces.size()) + "`");
        }
        for (size_t k = 0; k < pieces.size(); ++k)
        {
            const auto value = static_cast<uint32_t>(ParseLeadingInt(pieces[k]));
            if (value > 255)
            {
                KESTAVO_THROW("bytes datainitval must be between 0 and 255 (received token `" +
                              pieces[k] + "` at index " + std::to_string(k) + ")");
            }
            bytes[k] = static_cast<uint8_t>(value);
        }
    }
    return bytes;
}

// The resets of one "param" element into item.
void ReadParam(const XmlNode* param, const ParamIdResolver& resolver, IActionController& controller,
               const SShared& shared, ParamReseter::ResetItem& item)
{
    constexpr const char* kForms = "[ParamReseter] param must either have a \"name\" attribute, "
                                   "or have the \"first\" and \"nb\" attributes.";
    const XmlAttribute* first = FindAttribute(param, "first");
    const XmlAttribute* nb = FindAttribute(param, "nb");
    std::vector<ParamId> ids;
    // The two forms exclude each other: either "name" alone for one parameter, or "first" together
    // with "nb" for a run of consecutive ids.
    if (FindAttribute(param, "name") != nullptr)
    {
        if (first != nullptr || nb != nullptr)
        {
            KESTAVO_THROW(kForms);
        }
        ids.push_back(ActionFileParsingHelper::ReadParamId(param, "name", resolver, shared));
    }
    else
    {
        if (first == nullptr || nb == nullptr)
        {
            KESTAVO_THROW(kForms);
        }
        const std::string firstName =
            shared.SubstituteConstants(JuceKestavoLib::AttributeText(first));
        const ParamId firstId = resolver(firstName);
        // The fraction is dropped, so 3.9 asks for 3 parameters. A count of zero leaves the run
        // empty, without an error.
        const double count = std::trunc(Evaluate(nb, shared));
        // An unknown first parameter would make the run start at an unrelated id.
        if (firstId == kNoParamId)
        {
            KESTAVO_THROW("[ParamReseter] param first " + firstName +
                          " is not a parameter: the run of nb parameters has no start.");
        }
        const uint64_t localIndex = GetParamListIndex(GetLocalParamId(firstId));
        // Compared as doubles, so a huge count cannot overflow before it is refused. NaN needs its
        // own test because the comparisons would be false for it. A run starting at list index 10
        // with a count of 5 is checked as 15 against the limit.
        if (std::isnan(count) ||
            (count > 0.0 && static_cast<double>(localIndex) + count >
                                static_cast<double>(ParamReseter::kMaxRunLength)))
        {
            KESTAVO_THROW("[ParamReseter] nb " + JuceKestavoLib::AttributeText(nb) +
                          " runs past the parameters of the slot from " + firstName);
        }
        for (int64_t k = 0; k < static_cast<int64_t>(count); ++k)
        {
            // Ids in a run are consecutive: a first id of 100 and a count of 3 give 100, 101 and
            // 102.
            ids.push_back(firstId + static_cast<ParamId>(k));
        }
    }
    for (const ParamId id : ids)
    {
        const ParameterDescriptors& descriptor = controller.GetParamDescriptor(id);
        // The kind is decided per id, so one run may mix float and data parameters. The same
        // attributes are evaluated anew for each, and a data parameter among them makes
        // "datainitval" compulsory.
        if (!descriptor.mDefaultValue.IsData())
        {
            item.mFloats.push_back({id, FloatResetValue(param, descriptor, shared)});
        }
        else
        {
            item.mData.push_back({id, DataResetValue(param, descriptor)});
        }
    }
}
} // namespace

std::unique_ptr<ParamReseter> ParamReseter::Create(const XmlNode* element, std::string_view tag,
                                                   const ParamIdResolver& resolver,
                                                   IActionController& controller, SShared& shared)
{
    std::unique_ptr<ParamReseter> reseter(new ParamReseter(controller));
    reseter->mMasterId = ActionFileParsingHelper::ReadParamId(element, "src", resolver, shared);
    if (reseter->mMasterId == kNoParamId)
    {
        KESTAVO_THROW("[ParamReseter] master param not found");
    }
    if (const XmlAttribute* bypass = FindAttribute(element, "bypass-param"))
    {
        reseter->mBypassId =
            resolver(shared.SubstituteConstants(JuceKestavoLib::AttributeText(bypass)));
    }
    const ParameterDescriptors& master = controller.GetParamDescriptor(reseter->mMasterId);
    // Items are matched by name and counted against the list, which only a discrete master can
    // offer.
    if (!master.mIsList)
    {
        KESTAVO_THROW("[ParamReseter] SrcParam must be discrete: " + master.name + " [" +
                      std::string(tag) + "]");
    }
    const std::vector<std::string>& names = master.GetItemList().mTexts;
    BuildArrayNodesWithCallback(
        element, shared,
        [&](const XmlNode* child)
        {
            const std::string_view name(child->name(), child->name_size());
            ResetItem* target = nullptr;
            if (name == "child")
            {
                const std::string itemName =
                    ActionFileParsingHelper::ReadRequired(child, "name", shared);
                // A misspelt item would never match the master's selection, so it is refused at
                // load time.
                if (std::find(names.begin(), names.end(), itemName) == names.end())
                {
                    KESTAVO_THROW("[ParamReseter] Child name:  " + itemName +
                                  " not in params names.");
                }
                reseter->mItems.push_back({itemName, {}, {}});
                // The pointer holds only until the next push_back may move the items. It is used
                // by the inner walk alone, which adds to the item but not to mItems.
                target = &reseter->mItems.back();
            }
            else if (name == "all")
            {
                // Several "all" elements add up in the same group, and they do not count as items
                // in the size check below.
                target = &reseter->mAll;
            }
            else
            {
                KESTAVO_THROW("[ParamReseter] Unknown node " + std::string(name));
            }
            BuildArrayNodes(
                child, shared, "param",
                [&](const XmlNode* param)
                { ReadParam(param, resolver, controller, shared, *target); },
                kResetWalk);
        },
        kResetWalk);
    // Every item needs its own child, even one without parameters: a master with 3 items and only
    // 2 children is refused.
    if (reseter->mItems.size() != names.size())
    {
        KESTAVO_THROW("[ParamReseter] Number of child:  " + std::to_string(reseter->mItems.size()) +
                      " != Numbers of param values: " + std::to_string(names.size()));
    }
    controller.AddParamListener(reseter->mMasterId, reseter.get());
    if (reseter->mBypassId != kNoParamId)
    {
        controller.AddParamListener(reseter->mBypassId, reseter.get());
    }
    reseter->mBypassOnUndoRedo =
        ActionFileParsingHelper::ReadBool(element, "bypass-on-undo-redo", shared, false);
    return reseter;
}

ParamReseter::ParamReseter(IActionController& controller)
    : mController(controller)
{
}

// Floats go first and data second, so the file's order is kept within each kind but not between
// them. The source of the master's change is passed on with each write.
void ParamReseter::Write(const ResetItem& item, int32_t source)
{
    for (const FloatReset& reset : item.mFloats)
    {
        mController.SetParamValue(source, reset.mId, ParamValue(reset.mValue));
    }
    for (const DataReset& reset : item.mData)
    {
        mController.SetParamValue(source, reset.mId,
                                  ParamValue(reset.mBytes.data(), reset.mBytes.size()));
    }
}

// Only a change of the master to a new value, at a time when resets are allowed, gets as far as
// writing.
void ParamReseter::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // Handled before all else so that the bypass state is kept up to date even during a preset
    // load. Moving the bypass never causes a reset itself.
    if (id == mBypassId)
    {
        mBypassActive = value.GetFloat() >= 0.5f;
        return;
    }
    // A preset or a restored state brings its own values for the target parameters, and a reset at
    // that time would overwrite them. Undo and redo are excluded only if the element asks for it.
    const bool candidate = !mBypassActive && !mController.IsPresetLoading() &&
                           !mController.IsRestoringState() && source != ActionSource::kPresetLike &&
                           source != ActionSource::kPresetLock &&
                           !mController.IsAnySlotBuildingEditor() &&
                           !(mBypassOnUndoRedo && mController.IsApplyingHistory());
    if (!candidate)
    {
        // The master's value is remembered although nothing is reset. Otherwise the first report
        // after a preset load would look like a change, even with the same value, and reset what
        // was just loaded.
        if (id == mMasterId)
        {
            mLastMasterValue = value.GetFloat();
        }
        return;
    }
    if (id != mMasterId)
    {
        return;
    }
    // A repeated report of the same value must not undo edits made to the target parameters since
    // the last reset.
    if (value.IsFloat() && value.GetFloat() == mLastMasterValue)
    {
        return;
    }
    // Stored before the writes, so a nested report of the same master value stops at the
    // comparison above.
    mLastMasterValue = value.GetFloat();
    const std::vector<std::string>& names =
        mController.GetParamDescriptor(mMasterId).GetItemList().mTexts;
    if (!names.empty())
    {
        // The value is turned into an item name and the child is looked up by that name, so the
        // children may stand in another order than the master's items.
        const std::string& name =
            names[ActionFileParsingHelper::ItemIndex(mLastMasterValue, names.size())];
        for (const ResetItem& item : mItems)
        {
            if (item.mName == name)
            {
                Write(item, source);
                // Only the first child with the name is applied.
                break;
            }
        }
    }
    // Written after the item's own resets, so for a parameter listed in both, the common value is
    // the one that remains. It also runs when the master has no item names.
    Write(mAll, source);
}
} // namespace Kestavo::ZuzevuvEda
