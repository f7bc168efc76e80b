#include "Params/InternalParam.h"

namespace Kestavo
{
InternalParam::InternalParam(const ParameterDescriptors& descriptor, ParamId id,
                             ParameterNotifier* notifier)
    : BaseParameter(id, descriptor.display_name, descriptor.mIsList, descriptor.mItemList,
                    descriptor.unit, descriptor.DefaultAsFloat(), notifier)
{
    mValue = descriptor.mDefaultValue;
}

void InternalParam::ApplyValue(const ParamValue&, int32_t)
{
    // Internal parameters live in the plug-in only: nothing to push anywhere.
}
} // namespace Kestavo
