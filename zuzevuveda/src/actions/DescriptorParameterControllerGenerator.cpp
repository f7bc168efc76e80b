/*
 * Answers queries about a parameter's items, index and text from its descriptor and the value read
 * when the controller object was made. The generator looks both up through the action controller
 * for each request, so a later value change shows only in a newly created object.
 */
#include "actions/DescriptorParameterControllerGenerator.h"

#include "CException.h"
#include "actions/ActionFileParsingHelper.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
class DescriptorController : public JuceKestavoLib::DeclarativeUI::IParameterController
{
public:
    DescriptorController(const ParameterDescriptors& descriptor, float value)
        : mDescriptor(descriptor)
        , mValue(value)
    {
    }

    size_t GetItemCount() const override
    {
        return mDescriptor.mIsList ? mDescriptor.GetItemList().GetCount() : 0;
    }

    size_t GetItemIndex() const override
    {
        return ActionFileParsingHelper::ItemIndex(mValue, GetItemCount());
    }

    std::vector<std::string> GetItemNames() const override
    {
        return mDescriptor.mIsList ? mDescriptor.GetItemList().mTexts : std::vector<std::string>();
    }

    std::string GetName() const override { return mDescriptor.name; }

    std::string GetValueText() const override
    {
        const std::vector<std::string> names = GetItemNames();
        // Names are used when the list has some. Otherwise, also for an empty list, the normalized
        // value is mapped back to its own range and formatted as a number.
        if (!names.empty())
        {
            return names[GetItemIndex()];
        }
        return mDescriptor.mapping.FormatValue(mDescriptor.mapping.FromNormalized(mValue), 0);
    }

private:
    // Held by reference while the value is a copy, so the descriptor must outlive this object.
    const ParameterDescriptors& mDescriptor;
    float mValue;
};
} // namespace

DescriptorParameterControllerGenerator::DescriptorParameterControllerGenerator(
    IActionController& controller)
    : mController(controller)
{
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
DescriptorParameterControllerGenerator::CreateParameterController(uint32_t parameterId)
{
    // The empty id is refused before the controller is asked for a descriptor or a value.
    if (parameterId == kNoParamId)
    {
        KESTAVO_THROW("ParamInterface " + std::to_string(parameterId) + " not found");
    }
    return std::make_unique<DescriptorController>(mController.GetParamDescriptor(parameterId),
                                                  mController.GetParamValue(parameterId));
}
} // namespace Kestavo::ZuzevuvEda
