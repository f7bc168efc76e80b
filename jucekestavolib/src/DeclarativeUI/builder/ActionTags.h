#pragma once

#include "DeclarativeUI/buildercore/WidgetTags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// One element name of the actions section that the action factory knows, with the class it makes.
struct ActionTagRow
{
    std::string_view mTag;
    std::string_view mClass;
};

inline constexpr size_t kActionTagCount = 46;

// Every tag of the action factory, hashed like the widget factory's tags (HashWidgetTag). The
// last one is this product's own: the dispatcher that links a component to a parameter.
inline constexpr std::array<ActionTagRow, kActionTagCount> kActionTags{{
    {"layout", "Layout"},
    {"animated-layout", "AnimatedLayout"},
    {"animation", "Animation"},
    {"component-animator", "ComponentAnimator"},
    {"ms-component-animator", "MultipleStepComponentAnimator"},
    {"component-flasher", "ComponentFlasher"},
    {"function-generator", "FunctionGenerator"},
    {"knob-mover", "KnobMover"},
    {"mini_preset_manager", "MiniPresetManager"},
    {"exclusive_combobox", "ExclusiveComboboxValue"},
    {"unisonpolyconstrainer", "UnisonPolyConstrainer"},
    {"view_linked", "ViewLinked"},
    {"view_linked_controlled", "ViewLinkedControlled"},
    {"view_linked_group", "ViewLinkedGroup"},
    {"modulationmanager", "ModulationManager"},
    {"data_dispatcher", "DataDispatcher"},
    {"group_dispatcher", "GroupDispatcher"},
    {"mouse_dispatcher", "MouseDispatcher"},
    {"signal_dispatcher", "SignalDispatcher"},
    {"discrete_signal_converter", "DiscreteSignalConverter"},
    {"discrete_constant_converter", "DiscreteConstantConverter"},
    {"discrete_param_converter", "DiscreteParamConverter"},
    {"expression", "Expression"},
    {"file-path-formatter", "FilePathFormatter"},
    {"mouseboundsscroll", "MouseBoundsScroll"},
    {"multienvautozoom", "MultiEnvAutoZoom"},
    {"click_and_drag_selector", "ClickAndDragSelector"},
    {"copyselector", "CopySelector"},
    {"multicomponentlistener", "MultiComponentListener"},
    {"positionner", "Positionner"},
    {"relative-positionner", "RelativePositionner"},
    {"envelopepanelmanager", "EnvelopePanelManager"},
    {"msegpanelmanager", "MsegPanelManager"},
    {"env_tabbed_group", "EnvelopeTabbedGroup"},
    {"localpresetmanager", "LocalPresetManager"},
    {"groupvoicemanager", "GroupVoiceManager"},
    {"tuto_action", "TutorialAction"},
    {"abcomparison", "ABComparison"},
    {"param_copier", "ParamCopier"},
    {"param_block_modifier", "ParamBlockModifier"},
    {"param_block_selector", "ParamBlockSelector"},
    {"param_changed_notifier", "ParamChangedNotifier"},
    {"tabbed_group", "TabbedGroup"},
    {"resizable_tabbed_group", "ResizableTabbedGroup"},
    {"sliding_tabbed_group", "SlidingTabbedGroupControlled"},
    {"linkedcompparamdispatcher", "LinkedComponentParamDispatcher"},
}};

namespace ActionTagsDetail
{
constexpr bool AllHashesDiffer()
{
    for (size_t i = 0; i < kActionTagCount; ++i)
    {
        for (size_t j = i + 1; j < kActionTagCount; ++j)
        {
            if (HashWidgetTag(kActionTags[i].mTag) == HashWidgetTag(kActionTags[j].mTag))
            {
                return false;
            }
        }
    }
    return true;
}
} // namespace ActionTagsDetail

static_assert(ActionTagsDetail::AllHashesDiffer(), "two action tags share a hash");

// The row of a tag: the hash picks the candidate, then the text itself is compared, so a name
// that only shares a hash with a tag finds nothing. Null for an unknown or empty tag.
constexpr const ActionTagRow* FindActionTag(std::string_view tag) noexcept
{
    if (tag.empty())
    {
        return nullptr;
    }
    const uint64_t hash = HashWidgetTag(tag);
    for (const ActionTagRow& row : kActionTags)
    {
        if (HashWidgetTag(row.mTag) == hash)
        {
            return row.mTag == tag ? &row : nullptr;
        }
    }
    return nullptr;
}

// The index of a row of kActionTags.
constexpr size_t ActionTagIndex(const ActionTagRow& row) noexcept
{
    return static_cast<size_t>(&row - kActionTags.data());
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
