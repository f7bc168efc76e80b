#include "Params/InternalParam.h"

namespace Kestavo
{
namespace
{
float DefaultAsFloat(const ParameterDescriptors& descriptor)
{
    return descriptor.mDefaultValue.IsData() ? 0.0f : descriptor.mDefaultValue.GetFloat();
}
} // namespace

InternalParam::InternalParam(const ParameterDescriptors& descriptor, ParamId id,
                             ParameterNotifier* notifier)
    : BaseParameter(id, descriptor.display_name, descriptor.mIsList, descriptor.mItemList,
                    descriptor.unit, DefaultAsFloat(descriptor), notifier)
{
    mValue = descriptor.mDefaultValue;
}

void InternalParam::ApplyValue(const ParamValue&, int32_t)
{
    // Internal parameters live in the plug-in only: nothing to push anywhere.
}
} // namespace Kestavo
