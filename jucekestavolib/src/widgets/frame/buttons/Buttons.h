#pragma once

#include "Utils/AttributeList.h"
#include "widgets/frame/buttons/ButtonFeature.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/frame/buttons/features/WithIcon.h"
#include "widgets/frame/buttons/features/WithMouseOverGroup.h"
#include "widgets/frame/buttons/features/WithParamIncrement.h"
#include "widgets/frame/buttons/features/WithToggleSwitch.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
// The tags that name the compositions; "type" of an "ibutton" element picks one by its keyword.
struct MouseGroupButton
{
    inline static const std::string kKeyword{"mousegroup"};
};

struct ToggleSwitch
{
    inline static const std::string kKeyword{"toggle-switch"};
};

struct IconButton
{
    inline static const std::string kKeyword{"icon"};
};

struct IncrementButton
{
    inline static const std::string kKeyword{"increment"};
};

/**
 * IButton joined with one feature. Each override runs IButton's version first, then the
 * feature's step where it has one: attributes, painting over the button, the layout before a
 * paint, the layout of the children, and the values written for the states. A feature that keeps
 * the button's state (the increment) also makes the parameter's changes leave the state alone.
 * @thread message
 */
template <class Tag, class Feature> class ButtonComposer : public IButton, public Feature
{
    static_assert(std::is_base_of_v<ButtonFeature, Feature>, "features derive from ButtonFeature");

public:
    using TagType = Tag;

    explicit ButtonComposer(const std::string& name)
        : IButton(name)
    {
    }

    ButtonComposer(const std::string& name, DeclarativeUI::IParameterControllerGenerator& generator,
                   uint32_t parameterId)
        : IButton(name, generator, parameterId)
    {
    }

    IButton* GetButton() override { return this; }

    const IButton* GetButton() const override { return this; }

    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override
    {
        IButton::SetAttributes(node, style, shared);
        Feature::SetAttributes(node, style, shared);
    }

    void PaintSmartComponent(juce::Graphics& g) override
    {
        IButton::PaintSmartComponent(g);
        if constexpr (std::is_same_v<Feature, WithToggleSwitch>)
        {
            this->PaintSwitch(g);
        }
        else if constexpr (std::is_same_v<Feature, WithIcon>)
        {
            this->PaintIcon(g);
        }
    }

    void PrePaint() override
    {
        IButton::PrePaint();
        if constexpr (std::is_same_v<Feature, WithIcon>)
        {
            this->UpdateLayout();
        }
    }

    void LayoutChildren() override
    {
        IButton::LayoutChildren();
        if constexpr (std::is_same_v<Feature, WithToggleSwitch>)
        {
            this->LayoutSwitch();
        }
    }

    float GetValueForState(bool state) override
    {
        if constexpr (std::is_same_v<Feature, WithParamIncrement>)
        {
            // The press is the on state of the monostable button.
            return this->GetNextValue(state);
        }
        else
        {
            return IButton::GetValueForState(state);
        }
    }

    bool GetStateFromParam(int32_t index) override
    {
        if constexpr (std::is_same_v<Feature, WithParamIncrement>)
        {
            return GetToggleState();
        }
        else
        {
            return IButton::GetStateFromParam(index);
        }
    }

    /** IButton's table ("ibutton"), "type" with the tag's keyword (read only), then the
        feature's entries; built once. @thread any */
    static const AttributeList& GetClassAttributeList()
    {
        static const AttributeList table = []
        {
            AttributeList list = IButton::GetClassAttributeList();
            list.SetName("ibutton");
            list.AddAttribute("type", AttributeValue::Borrow(Tag::kKeyword));
            Feature::AddAttributes(list);
            return list;
        }();
        return table;
    }

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }
};

using MouseGroupIButton = ButtonComposer<MouseGroupButton, WithMouseOverGroup>;
using ToggleSwitchIButton = ButtonComposer<ToggleSwitch, WithToggleSwitch>;
using IconIButton = ButtonComposer<IconButton, WithIcon>;
using IncrementIButton = ButtonComposer<IncrementButton, WithParamIncrement>;

/**
 * The composition a "type" keyword names, in the order "mousegroup", "toggle-switch", "icon",
 * "increment": unbound without a parameter, otherwise bound with the parameter options and the
 * tooltip registration. Null for any other keyword. Throws the parameter readers' errors.
 */
std::unique_ptr<IButton> CreateComposedButton(const std::string& type, const XmlNode* node,
                                              const std::string& name,
                                              DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
