/*
 * Keeps a list of pages, each a button with its components, and makes one active by toggling
 * buttons and showing, hiding or restacking components. Clicks and mouse entry lead to
 * TabbedGroup::SetActive, or to Switch when there is a single page, which works as an on/off
 * toggle. The controlled variant ties the choice to a parameter: a click switches first and then
 * writes it, while parameter changes come in through UpdateViewFromModel. InitFromXML has to run
 * before AddPage, which already applies the display modes read there.
 */
#include "actions/TabbedGroup.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/IButtonBase.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
bool Contains(const std::vector<SmartComponent*>& components, const SmartComponent* component)
{
    return std::find(components.begin(), components.end(), component) != components.end();
}

// A decimal integer as the C library reads it: leading blanks and a sign, digits up to the first
// other character; no digits read 0, and a value beyond the int range is kept at its limit.
// A boolean of the node alone, read as "0", "false", "1" or "true"; the default when missing.
bool LiteralBool(const XmlNode* node, std::string_view name, bool defaultValue)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr ? GetAttributeAsBool(attribute, ActionHelpers::TagOf(node))
                                : defaultValue;
}

// A boolean of the node or its style that may name a numeric constant.
bool ConstantBool(const XmlNode* node, const XmlNode* style, std::string_view name,
                  bool defaultValue, const DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    return attribute != nullptr ? ReadConstantBool(attribute, shared.GetDoubleConstants())
                                : defaultValue;
}
} // namespace

TabbedGroup::TabbedGroup(const std::string& name)
    : ISmartComponentListener(name)
{
    RegisterSignal("SwitchVisible", &mSwitchVisible);
    RegisterSignal("SwitchVisibleByClick", &mSwitchVisibleByClick);
    RegisterSignal("ChangeFinished", &mChangeFinished);
    RegisterSignal("ChangeFinishedForComponent", &mChangeFinishedForComponent);
    RegisterSlot<void()>("AllVisible",
                         [this]
                         {
                             for (const TabbedGroupPage& page : mPages)
                             {
                                 if (page.mButtonComponent != nullptr)
                                 {
                                     page.mButtonComponent->ShowOrHide(mCloseInsteadOfOpen ? 0 : 1);
                                 }
                                 for (SmartComponent* component : page.mComponents)
                                 {
                                     component->ShowOrHide(mCloseInsteadOfOpen ? 0 : 1);
                                 }
                             }
                         });
    // The lambdas call the virtual SetActive, so a derived group decides what the index means: the
    // controlled one ignores it and takes the page from the parameter.
    RegisterSlot<void(int)>("SetActive", [this](int index) { SetActive(index, false); });
    RegisterSlot<void(int)>("HidePage", [this](int index) { HidePage(index); });
    RegisterSlot<void(int)>("ShowPage", [this](int index) { ShowPage(index); });
    RegisterSlot<void()>("SetPrevious",
                         [this]
                         {
                             // The reset comes after the call, because SetActive records the page
                             // it leaves. Going from 0 to 2 records 0; this slot returns to 0,
                             // SetActive records 2, and the reset to -1 makes a second call do
                             // nothing instead of bouncing back to 2.
                             if (mPrevious != -1)
                             {
                                 SetActive(mPrevious, false);
                                 mPrevious = -1;
                             }
                         });
    RegisterSlot<void()>("ResetActive", [this] { SetActive(0, false); });
}

TabbedGroup::~TabbedGroup()
{
    StopWatching();
}

// Undoes the AddListener calls of AddPage. After onSmartComponentDeleted there are no pages and no
// off component left, so no stale pointer is followed here.
void TabbedGroup::StopWatching()
{
    for (const TabbedGroupPage& page : mPages)
    {
        if (page.mButtonComponent != nullptr)
        {
            page.mButtonComponent->RemoveListener(this);
        }
        for (SmartComponent* component : page.mComponents)
        {
            component->RemoveListener(this);
        }
    }
    if (mOffComponent != nullptr)
    {
        mOffComponent->RemoveListener(this);
    }
}

void TabbedGroup::InitFromXML(const XmlNode* node, const std::string& /*name*/,
                              DeclarativeUI::SShared& shared)
{
    mSelectOnMouseEntry = LiteralBool(node, "select-on-mouse-entry", false);
    mSetActiveOnShow = LiteralBool(node, "set-active-on-show", true);
    if (const XmlAttribute* allOff = FindAttribute(node, "all-off-idx"))
    {
        mAllOffIdx = ActionHelpers::DecimalInteger(AttributeText(allOff));
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mBringToFront = ConstantBool(node, style, "bring-to-front", false, shared);
    mBringControlsToFront = ConstantBool(node, style, "bring-controls-to-front", false, shared);
    mCloseInsteadOfOpen = ConstantBool(node, style, "close-instead-of-open", false, shared);
    // When pages switch, bring-to-front changes the stacking of the components and leaves their
    // visibility alone, whereas close-instead-of-open works by reversing that visibility.
    if (mBringToFront && mCloseInsteadOfOpen)
    {
        KESTAVO_THROW(std::string("Attributes bring-to-front and close-instead-of-open are "
                                  "exclusives"));
    }
}

// The lambdas hold the index by value, so a page has to keep its position in mPages for as long as
// its slots are in use.
void TabbedGroup::RegisterPageSlots(int32_t index)
{
    const std::string suffix = std::to_string(index);
    RegisterSlot<void()>("HidePage_" + suffix, [this, index] { HidePage(index); });
    RegisterSlot<void()>("SetActivePage_" + suffix, [this, index] { SetActive(index, false); });
}

void TabbedGroup::AddPage(DeclarativeUI::IButtonBase* button,
                          std::vector<SmartComponent*> components, SmartComponent* off)
{
    const auto index = static_cast<int32_t>(mPages.size());
    TabbedGroupPage& page = mPages.emplace_back();
    page.mButton = button;
    // Null when there is no button or the button is not a SmartComponent; such a page has no
    // clicks to listen to and gets no slot named after its button.
    page.mButtonComponent = dynamic_cast<SmartComponent*>(button);
    page.mComponents = std::move(components);
    RegisterPageSlots(index);
    if (page.mButtonComponent != nullptr)
    {
        RegisterSlot<void()>("SetActivePage_" + page.mButtonComponent->getName().toStdString(),
                             [this, index] { SetActive(index, false); });
        page.mButtonComponent->AddListener(this);
    }
    if (button != nullptr)
    {
        button->SetToggleState(index == 0);
    }
    // Copies: showing a component may run code that appends pages.
    const std::vector<SmartComponent*> pageComponents =
        mPages[static_cast<size_t>(index)].mComponents;
    for (SmartComponent* component : pageComponents)
    {
        component->AddListener(this);
        if (!mBringToFront)
        {
            // Page 0 starts shown and the others hidden; close-instead-of-open swaps this, hiding
            // page 0 and showing the rest.
            const bool shown = (index == 0) != mCloseInsteadOfOpen;
            component->ShowOrHide(shown ? 1 : 0);
        }
        else if (index == 0)
        {
            component->toFront(false);
        }
    }
    if (mOffComponent != nullptr)
    {
        KESTAVO_THROW("Cannot add another connection when using a tabbed group controlled by one "
                      "toggle for component " +
                      GetListenerName());
    }
    if (off != nullptr)
    {
        mOffComponent = off;
        off->AddListener(this);
        // A single toggle has two states but one page, so index 1 gets slots too: in the plain
        // group SetActivePage_1 reaches Switch(true) and SetActivePage_0 reaches Switch(false).
        RegisterPageSlots(1);
    }
}

// Works in a fixed order: the other pages go off, the chosen one comes on, then the signals go
// out, so their listeners find the switch done. With one page the index is a state, on when above
// 0; otherwise an index outside the pages throws, which includes every index while there are no
// pages.
void TabbedGroup::SetActive(int32_t index, bool byClick)
{
    if (mPages.size() == 1)
    {
        Switch(index > 0);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= mPages.size())
    {
        KESTAVO_THROW("Idx " + std::to_string(index) + " not valid for tabbed button group " +
                      GetListenerName());
    }
    // Copies: the buttons and components tell listeners, which may change the pages.
    const std::vector<TabbedGroupPage> pages = mPages;
    const std::vector<SmartComponent*>& active = pages[static_cast<size_t>(index)].mComponents;
    bool anotherWasOn = false;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        if (static_cast<int32_t>(i) == index)
        {
            continue;
        }
        const TabbedGroupPage& page = pages[i];
        if (page.mButton != nullptr)
        {
            if (page.mButton->GetToggleState())
            {
                // Has to be read before the state is cleared below. If several other buttons are
                // on, the highest index is the one kept.
                mPrevious = static_cast<int32_t>(i);
                anotherWasOn = true;
            }
            page.mButton->SetToggleState(false);
        }
        if (!mBringToFront)
        {
            for (SmartComponent* component : page.mComponents)
            {
                // Pages may share a component: one that the chosen page also holds is skipped, so
                // that it is not hidden and shown again within one switch.
                if (!Contains(active, component))
                {
                    component->ShowOrHide(mCloseInsteadOfOpen ? 1 : 0);
                }
            }
        }
    }
    // No other button was on, so there is no page to go back to, and SetPrevious will lead to the
    // all-off page if one is set. Without all-off-idx mPrevious keeps its earlier value.
    if (!anotherWasOn && mAllOffIdx != -1)
    {
        mPrevious = mAllOffIdx;
    }
    const TabbedGroupPage& page = pages[static_cast<size_t>(index)];
    if (page.mButton != nullptr)
    {
        page.mButton->SetToggleState(true);
        if (mBringControlsToFront && page.mButtonComponent != nullptr)
        {
            page.mButtonComponent->toFront(false);
        }
    }
    for (SmartComponent* component : active)
    {
        if (mBringToFront)
        {
            component->toFront(false);
        }
        else
        {
            component->ShowOrHide(mCloseInsteadOfOpen ? 0 : 1);
        }
    }
    if (byClick)
    {
        EmitInt("SwitchVisibleByClick", mSwitchVisibleByClick, index);
    }
    EmitInt("SwitchVisible", mSwitchVisible, index);
    EmitInt("ChangeFinishedForComponent", mChangeFinishedForComponent, index);
    EmitChangeFinished();
}

// The argument is the button's state, while open says whether the page is visible;
// close-instead-of-open makes them opposite. The off component gets the reverse of the page:
// switching on normally shows the page and hides the off component, and with that attribute it
// does the opposite. Of the group's signals ChangeFinished alone is emitted.
void TabbedGroup::Switch(bool on)
{
    const bool open = on != mCloseInsteadOfOpen;
    if (mOffComponent != nullptr)
    {
        mOffComponent->ShowOrHide(open ? 0 : 1);
    }
    if (!mPages.empty())
    {
        // A copy, because the calls below may reach code that clears mPages.
        const TabbedGroupPage page = mPages.front();
        if (page.mButton != nullptr)
        {
            page.mButton->SetToggleState(on);
            if (mBringControlsToFront && on && page.mButtonComponent != nullptr)
            {
                page.mButtonComponent->toFront(false);
            }
        }
        for (SmartComponent* component : page.mComponents)
        {
            if (!mBringToFront)
            {
                component->ShowOrHide(open ? 1 : 0);
            }
            else if (open)
            {
                component->toFront(false);
            }
        }
    }
    EmitChangeFinished();
}

// Changes visibility or stacking alone: toggle states, mPrevious and the group's signals are
// untouched, so the active page stays the same. A bad index is logged here, where SetActive
// throws.
void TabbedGroup::ShowPage(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPages.size())
    {
        CLog::Log("gui", LogLevel::Error, "Invalid index for TabbedGroup::ShowPage ", index,
                  "\n[LOG] ## inIdx = ", index, "\n[LOG] ## mName = ", GetListenerName());
        return;
    }
    const TabbedGroupPage page = mPages[static_cast<size_t>(index)];
    if (page.mButtonComponent != nullptr)
    {
        page.mButtonComponent->ShowOrHide(mCloseInsteadOfOpen ? 0 : 1);
    }
    for (SmartComponent* component : page.mComponents)
    {
        if (mBringToFront)
        {
            component->toFront(false);
        }
        else
        {
            component->ShowOrHide(mCloseInsteadOfOpen ? 0 : 1);
        }
    }
}

void TabbedGroup::HidePage(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= mPages.size())
    {
        CLog::Log("gui", LogLevel::Error, "Inavlid index for TabbedGroup::HidePage ",
                  "\n[LOG] ## inIdx = ", index, "\n[LOG] ## mName = ", GetListenerName());
        return;
    }
    const TabbedGroupPage page = mPages[static_cast<size_t>(index)];
    if (page.mButtonComponent != nullptr)
    {
        page.mButtonComponent->ShowOrHide(mCloseInsteadOfOpen ? 1 : 0);
    }
    // With bring-to-front the pages are told apart by stacking and not by visibility, so the
    // button is hidden and the components stay as they are.
    if (mBringToFront)
    {
        return;
    }
    for (SmartComponent* component : page.mComponents)
    {
        component->ShowOrHide(mCloseInsteadOfOpen ? 1 : 0);
    }
}

int32_t TabbedGroup::FindPageOfButton(const SmartComponent* component) const
{
    for (size_t i = 0; i < mPages.size(); ++i)
    {
        // The null test matters because pages without a button component hold null too, and a null
        // argument would match the first of them.
        if (component != nullptr && mPages[i].mButtonComponent == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Expects a valid page. A clicked button that now reads off has been switched off, so the click
// leads to the all-off page if there is one: with all-off-idx 0, switching off the button of page
// 2 gives 0. Without all-off-idx the clicked page is returned, and SetActive turns its button on
// again.
int32_t TabbedGroup::ClickedPage(int32_t page) const
{
    const DeclarativeUI::IButtonBase* button = mPages[static_cast<size_t>(page)].mButton;
    if (mAllOffIdx != -1 && button != nullptr &&
        !const_cast<DeclarativeUI::IButtonBase*>(button)->GetToggleState())
    {
        return mAllOffIdx;
    }
    return page;
}

void TabbedGroup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The group listens to the page components as well, so clicks on page content arrive here; the
    // lookup lets just the page buttons through.
    if (!mSelectOnMouseEntry && FindPageOfButton(component) != -1)
    {
        OnButtonActivated(component);
    }
}

void TabbedGroup::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (mSelectOnMouseEntry)
    {
        OnButtonActivated(component);
    }
}

void TabbedGroup::OnButtonActivated(SmartComponent* component)
{
    auto* button = dynamic_cast<DeclarativeUI::IButtonBase*>(component);
    if (button == nullptr)
    {
        return;
    }
    if (mPages.size() == 1)
    {
        Switch(button->GetToggleState());
        return;
    }
    const int32_t page = FindPageOfButton(component);
    if (page != -1)
    {
        // The qualified call is needed because the controlled override ignores the index and would
        // show the page of the parameter, which the click has not written yet.
        TabbedGroup::SetActive(ClickedPage(page), true);
    }
}

void TabbedGroup::onSmartComponentDeleted(SmartComponent* component)
{
    // Every page goes: the other components stay watched (the listener base forgets them when
    // it goes), but no page points at any of them any more.
    (void)component;
    mOffComponent = nullptr;
    mPages.clear();
}

void TabbedGroup::EmitInt(const char* name, boost::signals2::signal<void(int)>& signal,
                          int32_t value)
{
    Signals::EmitCatching(GetListenerName(), name, &signal, static_cast<int>(value));
}

void TabbedGroup::EmitSwitchVisible(int32_t index)
{
    EmitInt("SwitchVisible", mSwitchVisible, index);
}

void TabbedGroup::EmitChangeFinishedForComponent(int32_t index)
{
    EmitInt("ChangeFinishedForComponent", mChangeFinishedForComponent, index);
}

void TabbedGroup::EmitChangeFinished()
{
    Signals::EmitCatching(GetListenerName(), "ChangeFinished", &mChangeFinished);
}

void TabbedGroup::InitFromXml(const XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared)
{
    InitFromXML(node, name, shared);
}

void TabbedGroup::AddTab(DeclarativeUI::IButtonBase* control,
                         std::vector<SmartComponent*> components, SmartComponent* off)
{
    AddPage(control, std::move(components), off);
}

void TabbedGroup::SelectTab(int32_t index, bool /*notify*/)
{
    SetActive(index, false);
}

void TabbedGroup::ActivatePage(int32_t index)
{
    // Skips overrides, so in a controlled group this page is shown whatever the parameter says;
    // SelectTab goes through the virtual call instead.
    TabbedGroup::SetActive(index, false);
}

void TabbedGroup::SetOn(bool on)
{
    Switch(on);
}

const std::vector<SmartComponent*>& TabbedGroup::GetTabComponents(size_t tab) const
{
    return mPages.at(tab).mComponents;
}

SmartComponent* TabbedGroup::GetTabOffComponent(size_t tab) const
{
    return tab < mPages.size() ? mOffComponent : nullptr;
}

void TabbedGroup::CheckConsistency()
{
    CheckParameter();
}

TabbedGroupControlled::TabbedGroupControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t paramId)
    : TabbedGroup(name)
    , IViewControlled(generator, paramId, nullptr)
{
    // Leaves the parameter and the view alone when the item is already current. The
    // ActivateParameterIdx_ slots pass false and so write and switch again regardless.
    RegisterSlot<void(int)>("ActivateParameter",
                            [this](int index) { ActivateParameter(index, true); });
    // The slots follow the parameter's items, as no page has been added yet at construction.
    const int32_t count =
        HasControllers() ? static_cast<int32_t>(GetController(-1).GetItemCount()) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        RegisterSlot<void()>("ActivateParameterIdx_" + std::to_string(i),
                             [this, i] { ActivateParameter(i, false); });
    }
    RegisterSlot<void()>("ResetParameter",
                         [this]
                         {
                             if (!HasControllers())
                             {
                                 return;
                             }
                             WriteValue(GetController(-1).GetDefaultValue());
                             // The index is read back from the controller after the write, so the
                             // view follows the item the parameter ended up on.
                             TabbedGroup::SetActive(
                                 static_cast<int32_t>(GetController(-1).GetItemIndex()), false);
                         });
    RegisterSlot<void()>("RefreshParameter",
                         [this]
                         {
                             if (HasControllers())
                             {
                                 TabbedGroup::SetActive(
                                     static_cast<int32_t>(GetController(-1).GetItemIndex()), false);
                             }
                         });
}

// Splits 0 .. 1 into equal ranges, one per item: with 4 items 0.5 gives 2, and 1.0 gives 4, which
// is clamped to 3. Without controllers or items the result is 0.
int32_t TabbedGroupControlled::CurrentIndex()
{
    if (!HasControllers())
    {
        return 0;
    }
    const DeclarativeUI::IParameterController& controller = GetController(-1);
    const auto count = static_cast<int64_t>(controller.GetItemCount());
    if (count < 1)
    {
        return 0;
    }
    const double scaled = static_cast<double>(controller.GetValue()) * static_cast<double>(count);
    // A value outside 0 .. 1 (or not a number) stays within the items.
    const double index = std::isfinite(scaled) ? std::trunc(scaled) : 0.0;
    return static_cast<int32_t>(std::clamp<double>(index, 0.0, static_cast<double>(count - 1)));
}

// Spreads the pages over 0 .. 1 with the last at 1.0. CurrentIndex undoes this although it
// multiplies by count and not by count - 1: with 4 items page 2 gives 0.667, times 4 is 2.67,
// truncated to 2. The two formulas have to be changed together. A single item returns 0, as count
// - 1 would divide by zero.
float TabbedGroupControlled::ValueOfPage(int32_t page)
{
    const auto count = static_cast<int64_t>(GetController(-1).GetItemCount());
    return count <= 1 ? 0.0f : static_cast<float>(page) / static_cast<float>(count - 1);
}

// Needs a controller, which the callers check first. BeginEdit and EndEdit enclose the write and
// have to stay paired.
void TabbedGroupControlled::WriteValue(float value)
{
    DeclarativeUI::IParameterController& controller = GetController(-1);
    controller.BeginEdit(0);
    SetAllValues(value, true);
    GetController(-1).EndEdit(0);
}

void TabbedGroupControlled::ActivateParameter(int32_t index, bool testEquality)
{
    if (!HasControllers())
    {
        return;
    }
    if (testEquality && static_cast<int64_t>(GetController(-1).GetItemIndex()) == index)
    {
        return;
    }
    WriteValue(ValueOfPage(index));
    TabbedGroup::SetActive(index, false);
}

void TabbedGroupControlled::OnButtonActivated(SmartComponent* component)
{
    auto* button = dynamic_cast<DeclarativeUI::IButtonBase*>(component);
    if (button == nullptr)
    {
        return;
    }
    // The clicked page is worked out before the base call, because the switch tells listeners,
    // which may change toggle states or drop the pages.
    const int32_t page = GetPages().size() == 1 ? -1 : FindPageOfButton(component);
    const int32_t clicked = page != -1 ? ClickedPage(page) : -1;
    TabbedGroup::OnButtonActivated(component);
    if (!HasControllers())
    {
        return;
    }
    if (GetPages().size() == 1)
    {
        if (DeclarativeUI::IButtonBase* first = GetPages().front().mButton)
        {
            // A single toggle uses the two ends of the range: with 2 items CurrentIndex maps 1.0
            // back to 1, which TabbedGroup::SetActive takes as on, and 0.0 to 0, which is off.
            WriteValue(first->GetToggleState() ? 1.0f : 0.0f);
        }
    }
    else if (clicked != -1)
    {
        WriteValue(ValueOfPage(clicked));
    }
}

void TabbedGroupControlled::UpdateViewFromModel(int32_t /*id*/)
{
    if (mInitialized && mNoChangeAfterInit)
    {
        return;
    }
    // Parameter changes arrive from the host and the engine: an item without page (the pages
    // dropped, or more items than pages) is logged, never thrown at them.
    try
    {
        // The qualified call is essential: this class's own SetActive calls UpdateViewFromModel,
        // and the two would recurse.
        TabbedGroup::SetActive(CurrentIndex(), false);
    }
    catch (const CException& error)
    {
        CLog::Log("gui", LogLevel::Error, error.what());
    }
}

// Shows the parameter's page again and writes nothing, so a slot such as SetActivePage_2 does not
// move the group to page 2 here; ActivateParameter is the call that changes the parameter.
void TabbedGroupControlled::SetActive(int32_t /*index*/, bool /*byClick*/)
{
    if (!(mInitialized && mNoChangeAfterInit))
    {
        UpdateViewFromModel(-1);
    }
}

void TabbedGroupControlled::onAllGUILoaded()
{
    // Sent before mInitialized is set, so a listener that activates a page in reply still gets
    // through with no-change-after-init.
    EmitSwitchVisible(CurrentIndex());
    mInitialized = true;
}

// One page stands for off and on and needs 2 items; otherwise the counts have to match, such as 3
// items for 3 pages. Without a controller the item count is 0, so a group that has pages fails the
// check.
void TabbedGroupControlled::CheckParameter()
{
    const size_t items = HasControllers() ? GetController(-1).GetItemNames().size() : 0;
    const size_t pages = GetPages().size();
    if (pages == 1)
    {
        if (items != 2)
        {
            KESTAVO_THROW("Parameter used for tabbed group '" + GetListenerName() +
                          "' with 2 elements should have 2 items instead of " +
                          std::to_string(items));
        }
        return;
    }
    if (items != pages)
    {
        KESTAVO_THROW("There is not as many parameter id as buttons in the tabbed group '" +
                      GetListenerName() + "'. comp: " + std::to_string(pages) +
                      " param: " + std::to_string(items));
    }
}

void TabbedGroupControlled::InitFromXML(const XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared)
{
    TabbedGroup::InitFromXML(node, name, shared);
    // Read from the node alone, not from its style. It takes effect once onAllGUILoaded has run;
    // until then parameter changes still move the view.
    mNoChangeAfterInit = LiteralBool(node, "no-change-after-init", false);
}
} // namespace Kestavo::JuceKestavoLib
