#pragma once

#include "DeclarativeUI/builder/ActionFactory.h"
#include "DeclarativeUI/buildercore/WidgetTags.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
class SmartComponent;
class UIBuilder;

// What a widget creation function gets: the element, its tag, the widget's name (the element's
// "title" with constants resolved), the build context, the builder, and whether the caller will
// build the element's children as components (the function may clear it).
struct WidgetRequest
{
    const XmlNode* mNode;
    std::string_view mTag;
    const std::string& mName;
    SShared& mShared;
    UIBuilder& mBuilder;
    bool& mBuildChildren;
};

// Makes the widget of one tag, or null; failures are exceptions (CException, std::runtime_error).
using WidgetCreator = std::function<std::unique_ptr<SmartComponent>(const WidgetRequest&)>;

// What the slider factory gets: the element, the tag that sent it there (the element's name, or
// the resolved tag of a generic "component"), the widget's name, the build context and the MIDI
// assignment manager (may be null).
struct SliderRequest
{
    const XmlNode* mNode;
    std::string_view mTag;
    const std::string& mName;
    SShared& mShared;
    IMidiAssignmentManager* mMidi;
};

// Makes the slider of an element (never null); failures are CException.
using SliderCreator = std::function<std::unique_ptr<SmartComponent>(const SliderRequest&)>;

// The creation functions of the widget factory's tags. Each widget library exports a function
// that registers its own tags here; whoever builds GUIs calls the ones it links (static
// libraries would drop creators that registered themselves from static initialisers). A tag
// without creator goes to the builder's fallback. @thread message
class CreatorCatalogue
{
public:
    // Adds or replaces the creator of a tag of the factory's table; false (nothing stored) for a
    // tag the table does not hold or an empty creator.
    bool Register(std::string_view tag, WidgetCreator creator);

    // Null when the tag has no creator.
    const WidgetCreator* Find(const WidgetTagRow& row) const;

    size_t GetCount() const;

    // The action factory's creators, as above for the action tags.
    bool RegisterAction(std::string_view tag, ActionCreator creator);
    const ActionCreator* FindAction(const ActionTagRow& row) const;

    // The slider factory, which the slider library's registration sets; the builder sends it the
    // slider elements (IsSliderViewTag). An empty creator clears it.
    void SetSliderCreator(SliderCreator creator) { mSliderCreator = std::move(creator); }

    // Null while no slider library registered.
    const SliderCreator* GetSliderCreator() const
    {
        return mSliderCreator ? &mSliderCreator : nullptr;
    }

    SharedComponentMakers& GetSharedMakers() { return mSharedMakers; }

    const SharedComponentMakers& GetSharedMakers() const { return mSharedMakers; }

private:
    std::array<WidgetCreator, kWidgetTagCount> mCreators;
    std::array<ActionCreator, kActionTagCount> mActionCreators;
    SharedComponentMakers mSharedMakers;
    SliderCreator mSliderCreator;
};

// The products whose editors build their own widgets through the builder's product hook.
inline constexpr std::array<int32_t, 10> kProductHookIds{47, 71, 77, 78, 79, 82, 84, 86, 96, 101};

// Rows of the product table whose instruments keep older widgets in a secondary slot's GUI: the
// sibling product (older parameter EQ, velocity editor and no save popup) and the second sibling
// product (no browser toolbar).
inline constexpr uint32_t kSiblingProductId = 1;
inline constexpr uint32_t kSecondSiblingProductId = 60;

// Registers the widgets this library defines ("label", "smartcomponent" and "tuto_title" are
// built by the factory itself).
void RegisterDeclarativeUIWidgets(CreatorCatalogue& catalogue);

// The builder's small widgets: "aboutpanel" and "cpumeter" (RegisterDeclarativeUIWidgets calls it).
void RegisterSmallWidgets(CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
