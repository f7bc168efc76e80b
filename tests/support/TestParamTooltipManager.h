/*
 * Stands in for the tooltip manager with a plain map from component to view, filled by MapView,
 * read by FindView and pruned when a component is deleted. Both pointers are only stored, never
 * followed or freed here.
 */
#pragma once

#include "DeclarativeUI/components/ParamTooltipManager.h"

#include <map>

namespace Kestavo::TestSupport
{
/** A parameter tooltip manager that only keeps its map (no tooltip is shown). */
class TestParamTooltipManager : public JuceKestavoLib::DeclarativeUI::ParamTooltipManager
{
public:
    TestParamTooltipManager()
        : ParamTooltipManager("TestParamTooltipManager")
    {
    }

    JuceKestavoLib::DeclarativeUI::IViewControlled*
    FindView(JuceKestavoLib::DeclarativeUI::SmartComponent* component) const override
    {
        const auto found = mViews.find(component);
        return found != mViews.end() ? found->second : nullptr;
    }

    void MapView(JuceKestavoLib::DeclarativeUI::SmartComponent* component,
                 JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
    {
        // emplace keeps an existing entry, so a second view for a mapped component is ignored
        // until that component is erased.
        mViews.emplace(component, view);
    }

    void onSmartComponentDeleted(JuceKestavoLib::DeclarativeUI::SmartComponent* component) override
    {
        mViews.erase(component);
    }

    std::map<JuceKestavoLib::DeclarativeUI::SmartComponent*,
             JuceKestavoLib::DeclarativeUI::IViewControlled*>
        mViews;
};
} // namespace Kestavo::TestSupport
