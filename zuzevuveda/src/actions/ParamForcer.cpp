/*
 * Holds a list of parameters at one normalized value by answering each foreign change with a write
 * of that value. Create reads the ids and the value, throws on unusable input before anything is
 * registered, then adds the new object as listener of every id and takes a source id for it. That
 * source id goes out with each write, and the change handler uses it to tell its own writes from
 * others.
 */
#include "actions/ParamForcer.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"

#include <cmath>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

std::vector<ParamId> ParamForcer::ReadParams(const XmlNode* element,
                                             const ParamIdResolver& resolver, SShared& shared)
{
    std::vector<ParamId> ids;
    BuildArrayNodes(
        element, shared, "multiple_params",
        [&](const XmlNode* child)
        {
            const ParamId id =
                ActionFileParsingHelper::ReadParamId(child, "param", resolver, shared);
            // The run ends at the first unresolved name, so no listener is ever added for
            // kNoParamId.
            if (id == kNoParamId)
            {
                KESTAVO_THROW("ParamForcer: unknown param ");
            }
            ids.push_back(id);
        },
        BuildArrayOption::kNumericAsDouble);
    return ids;
}

std::unique_ptr<ParamForcer> ParamForcer::Create(const XmlNode* element,
                                                 const ParamIdResolver& resolver,
                                                 IActionController& controller, SShared& shared)
{
    std::vector<ParamId> ids = ReadParams(element, resolver, shared);
    const XmlAttribute* val = FindAttribute(element, "val");
    if (val == nullptr)
    {
        KESTAVO_THROW("ParamForcer: you must specify a val ");
    }
    const auto value = static_cast<float>(
        ActionFileParsingHelper::ReadLeadingNumber(JuceKestavoLib::AttributeText(val)));
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected as well.
    if (!(value >= 0.0f && value <= 1.0f))
    {
        KESTAVO_THROW("ParamForcer: val attribute's value must be 0 <= x <= 1, but is " +
                      FormatFixed(static_cast<double>(value), 6));
    }
    std::unique_ptr<ParamForcer> forcer(new ParamForcer(value, std::move(ids), controller));
    for (const ParamId id : forcer->mParamIds)
    {
        // The controller gets a raw pointer while the unique_ptr owns the object; returning the
        // unique_ptr does not move the object, so the address stays valid.
        controller.AddParamListener(id, forcer.get());
    }
    forcer->mSourceId = controller.TakeNextSourceId();
    return forcer;
}

ParamForcer::ParamForcer(float forcedValue, std::vector<ParamId> ids, IActionController& controller)
    : mForcedValue(forcedValue)
    , mParamIds(std::move(ids))
    , mController(controller)
{
}

void ParamForcer::ParamChangedNotification(ParamId id, const ParamValue&, int32_t source)
{
    // Without this test a write of its own that is reported back here would be answered with
    // another write, and so on without end.
    if (source == mSourceId)
    {
        return;
    }
    mController.SetParamValue(mSourceId, id, ParamValue(mForcedValue));
}
} // namespace Kestavo::ZuzevuvEda
