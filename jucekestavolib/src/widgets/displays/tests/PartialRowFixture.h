#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "actions/tests/UiActionsFixture.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/PartialSelector.h"

#include <boost/any.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::PartialRowTest
{
using namespace Kestavo::UiActionsTest;

// The parameter model of the row: the selector SEL (id 100, 13 items: none, then one per
// partial), the selection values S1 .. Sn (101 ..), the second-group values A1 .. An and the
// third-group values B1 .. Bn after them; all of them floats from 0 to 1.
constexpr int32_t kSelectorId = 100;

constexpr uint32_t kDefaultColour = 0xFF404040u;
constexpr uint32_t kSelectedColour = 0xFF4080FFu;
constexpr uint32_t kActiveColour = 0xFFFFA000u;
constexpr uint32_t kHoverColour = 0xFF909090u;

// Calls the slot of a component as a connection would; false when it has none of that name.
template <typename Signature, typename... Args>
bool CallSlot(Slots& owner, const std::string& name, Args&&... args)
{
    RegistryEntry entry;
    if (!owner.GetSlot(name, entry))
    {
        return false;
    }
    boost::any_cast<std::function<Signature>>(entry.value)(std::forward<Args>(args)...);
    return true;
}

// Each item is 30 x 30 at x = 30 i of the row "PS" at (0, 0); the copy icons "C1" .. sit below
// their items at y = 40.
class PartialRowFixture : public UiActionsFixture
{
protected:
    PartialRowFixture()
    {
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterBasicWidgets(catalogue);
            RegisterDisplayWidgets(catalogue);
        };
    }

    static int32_t SelectionId(int32_t partial) { return kSelectorId + 1 + partial; }

    int32_t SecondId(int32_t partial) const { return kSelectorId + 1 + mCount + partial; }

    int32_t ThirdId(int32_t partial) const { return kSelectorId + 1 + 2 * mCount + partial; }

    // The model for count partials (groups: how many of the second and third groups exist).
    void AddModel(int32_t count, bool groups)
    {
        mCount = count;
        TestSupport::TestParameter& selector = mModel.AddParameter(kSelectorId, "SEL");
        selector.mItems = {"None"};
        for (int32_t i = 1; i <= count; ++i)
        {
            selector.mItems.push_back("P" + std::to_string(i));
        }
        for (int32_t i = 0; i < count; ++i)
        {
            mModel.AddParameter(SelectionId(i), "S" + std::to_string(i + 1));
            if (groups)
            {
                mModel.AddParameter(SecondId(i), "A" + std::to_string(i + 1));
                mModel.AddParameter(ThirdId(i), "B" + std::to_string(i + 1));
            }
        }
    }

    void SetSelectorItem(int32_t item)
    {
        const auto items = mModel.Parameter(kSelectorId).mItems.size();
        mModel.Parameter(kSelectorId).mValue =
            static_cast<float>(item) / static_cast<float>(items - 1);
    }

    // The "param" list's children: selection values, then (with groups) both groups.
    std::string ParamChildren(int32_t count, bool groups) const
    {
        std::string xml;
        for (const char* prefix : {"S", "A", "B"})
        {
            if (!groups && std::string(prefix) != "S")
            {
                break;
            }
            for (int32_t i = 1; i <= count; ++i)
            {
                xml += R"(<multiple_params param=")" + std::string(prefix) + std::to_string(i) +
                       R"("/>)";
            }
        }
        return xml;
    }

    std::string Items(int32_t count) const
    {
        std::string xml;
        for (int32_t i = 0; i < count; ++i)
        {
            xml += R"(<label title="PS_Item_)" + std::to_string(i + 1) + R"(" x=")" +
                   std::to_string(30 * i) + R"(" y="0" w="28" h="30" bg-color="#FF202020" )" +
                   mItemAttributes + "/>";
        }
        return xml;
    }

    // The row "PS" of count partials (attributes added to the element), its copy icons
    // (icons: their attributes, one icon per entry) and the recorder "R" on the row's signals.
    bool BuildRow(const std::string& attributes, int32_t count = 12, bool groups = true,
                  const std::vector<std::string>& icons = {}, const std::string& connects = {})
    {
        std::string components =
            R"(<partialselector title="PS" x="0" y="0" w="400" h="30" param="SEL" )"
            R"(partial-default-color="#FF404040" partial-selected-color="#FF4080FF" )"
            R"(partial-active-color="#FFFFA000" partial-hover-color="#FF909090" )" +
            attributes + ">" + ParamChildren(count, groups) + Items(count) + "</partialselector>";
        std::string actions = R"(<recorder title="R"/><recorder title="Active"/>)"
                              R"(<connect src="PS" signal="PartialSelect_ItemStatus" )"
                              R"(slot="IntInt" dest="R"/>)"
                              R"(<connect src="PS" signal="PartialSelect_LastActiveSignal" )"
                              R"(slot="Int" dest="Active"/>)"
                              R"(<connect src="PS" signal="SCList_LastActive" )"
                              R"(slot="PartialSelect_LastActive" dest="PS"/>)" +
                              connects;
        for (size_t k = 0; k < icons.size(); ++k)
        {
            const std::string n = std::to_string(k + 1);
            components += R"(<copyicon title="C)" + n + R"(" x=")" + std::to_string(30 * k) +
                          R"(" y="40" w="24" h="24" index=")" + n + R"(" )" + icons[k] + "/>";
            actions += R"(<connect src="PS" signal="PartialSelect_ItemStatus" )"
                       R"(slot="UpdateStatus" dest="C)" +
                       n + R"("/>)";
        }
        return Build(components, actions);
    }

    PartialSelector& Row() const
    {
        auto* row = dynamic_cast<PartialSelector*>(mBuilder->FindRegisteredComponent("PS"));
        if (row == nullptr)
        {
            throw std::runtime_error("no partial selector");
        }
        return *row;
    }

    CopyIcon& Icon(int n) const
    {
        auto* icon =
            dynamic_cast<CopyIcon*>(mBuilder->FindRegisteredComponent("C" + std::to_string(n)));
        if (icon == nullptr)
        {
            throw std::runtime_error("no copy icon");
        }
        return *icon;
    }

    SmartComponent& Item(int32_t index) const
    {
        return *Row().GetItems().at(static_cast<size_t>(index)).mItem;
    }

    uint32_t ItemColour(int32_t index) const
    {
        return Item(index).GetBackground().GetColour().getARGB();
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    static juce::MouseEvent MouseOn(juce::Component& component, juce::ModifierKeys mods = {})
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {2.0f, 2.0f}, now, 1,
            false);
    }

    // A press and release on the item, as the pointer gives it.
    void ClickItem(int32_t index, juce::ModifierKeys mods = {})
    {
        SmartComponent& item = Item(index);
        item.mouseDown(MouseOn(item, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
        item.mouseUp(MouseOn(item, mods));
    }

    void Hover(juce::Component& component) { component.mouseEnter(MouseOn(component)); }

    void Leave(juce::Component& component) { component.mouseExit(MouseOn(component)); }

    // The statuses the row sent since the last call, as "item,status".
    std::vector<std::string> Statuses() { return Recorded("R").Take(); }

    // The last status sent for an item; -1 when none since the last Statuses().
    static int StatusOf(const std::vector<std::string>& statuses, int item)
    {
        int status = -1;
        const std::string prefix = std::to_string(item) + ",";
        for (const std::string& row : statuses)
        {
            if (row.rfind(prefix, 0) == 0)
            {
                status = std::stoi(row.substr(prefix.size()));
            }
        }
        return status;
    }

    int32_t mCount = 12;
    // More attributes of every item.
    std::string mItemAttributes;
};
} // namespace Kestavo::PartialRowTest
