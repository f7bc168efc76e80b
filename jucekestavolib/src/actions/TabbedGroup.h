#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/builder/ITabbedGroup.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IButtonBase;
class IParameterControllerGenerator;
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/** One page of a tabbed group: its selecting button (may be null) and the components it shows.
    The group owns neither. */
struct TabbedGroupPage
{
    DeclarativeUI::IButtonBase* mButton = nullptr;
    /** The button as a component (every declared button is one); null without button. */
    DeclarativeUI::SmartComponent* mButtonComponent = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
};

/**
 * A "tabbed_group" of the actions section: ties buttons to pages. Activating a page switches its
 * button on and every other page's off, shows the page's components and hides the others' (or
 * brings them to the front, or inverts showing and hiding), and emits "SwitchVisibleByClick"
 * (clicks only), "SwitchVisible", "ChangeFinishedForComponent" (each with the page index) and
 * "ChangeFinished". A group of one page is a two-state switch between the page and an optional
 * off component.
 *
 * A watched button, page component or off component that is deleted drops every page. Slots
 * reached through signals and the signals it emits run on the message thread; a slot connected
 * to one of its signals that throws is logged and ends that emission, never the page change.
 * @thread message
 */
class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots,
                    public DeclarativeUI::ITabbedGroup
{
public:
    explicit TabbedGroup(const std::string& name);
    ~TabbedGroup() override;

    TabbedGroup(const TabbedGroup&) = delete;
    TabbedGroup& operator=(const TabbedGroup&) = delete;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** The item count of the bound parameter against the pages; nothing here. */
    virtual void CheckParameter() {}

    /** Activates page index (a one-page group: open for index > 0, else closed); an index
        outside the pages throws "Idx " + index + " not valid for tabbed button group " + name,
        before anything changes. */
    virtual void SetActive(int32_t index, bool byClick);

    /** A click on (or entry into) a watched component: a page button activates its page. */
    virtual void OnButtonActivated(DeclarativeUI::SmartComponent* component);

    /** Opens or closes the page of a one-page group. */
    virtual void Switch(bool on);

    /** The node's attributes; "bring-to-front" with "close-instead-of-open" throws. */
    virtual void InitFromXML(const XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    /** Appends a page and watches its button and components; a page after an off component
        throws (the page stays appended). */
    void AddPage(DeclarativeUI::IButtonBase* button,
                 std::vector<DeclarativeUI::SmartComponent*> components,
                 DeclarativeUI::SmartComponent* off);

    /** Shows page i's button and components (inverted by "close-instead-of-open"); an invalid
        index logs an error on "gui". Toggle states, the previous page and signals stay. */
    void ShowPage(int32_t index);

    /** The counterpart of ShowPage. */
    void HidePage(int32_t index);

    // What the builder's set-up calls.
    void InitFromXml(const XmlNode* node, const std::string& name,
                     DeclarativeUI::SShared& shared) override;
    void AddTab(DeclarativeUI::IButtonBase* control,
                std::vector<DeclarativeUI::SmartComponent*> components,
                DeclarativeUI::SmartComponent* off) override;
    void SelectTab(int32_t index, bool notify) override;
    /** The base SetActive, whatever the object's class. */
    void ActivatePage(int32_t index) override;
    void SetOn(bool on) override;

    bool IsSetActiveOnShow() const override { return mSetActiveOnShow; }

    size_t GetTabCount() const override { return mPages.size(); }

    const std::vector<DeclarativeUI::SmartComponent*>& GetTabComponents(size_t tab) const override;
    /** The group's off component for any page; null without one. */
    DeclarativeUI::SmartComponent* GetTabOffComponent(size_t tab) const override;
    void CheckConsistency() override;

    const std::vector<TabbedGroupPage>& GetPages() const { return mPages; }

    DeclarativeUI::SmartComponent* GetOffComponent() const { return mOffComponent; }

    int32_t GetPrevious() const { return mPrevious; }

    int32_t GetAllOffIdx() const { return mAllOffIdx; }

    bool IsSelectOnMouseEntry() const { return mSelectOnMouseEntry; }

    bool IsBringToFront() const { return mBringToFront; }

    bool IsCloseInsteadOfOpen() const { return mCloseInsteadOfOpen; }

protected:
    /** The page whose button is that component; -1 when none. */
    int32_t FindPageOfButton(const DeclarativeUI::SmartComponent* component) const;

    /** The page a click on that page's button activates: "all-off-idx" when set and the button
        is off, else the page itself. */
    int32_t ClickedPage(int32_t page) const;

    void EmitSwitchVisible(int32_t index);
    void EmitChangeFinishedForComponent(int32_t index);
    void EmitChangeFinished();

private:
    void EmitInt(const char* name, boost::signals2::signal<void(int)>& signal, int32_t value);
    void RegisterPageSlots(int32_t index);
    void StopWatching();

    boost::signals2::signal<void(int)> mSwitchVisible;
    boost::signals2::signal<void(int)> mSwitchVisibleByClick;
    boost::signals2::signal<void()> mChangeFinished;
    boost::signals2::signal<void(int)> mChangeFinishedForComponent;
    std::vector<TabbedGroupPage> mPages;
    DeclarativeUI::SmartComponent* mOffComponent = nullptr;
    bool mSelectOnMouseEntry = false;
    int32_t mAllOffIdx = -1;
    bool mSetActiveOnShow = true;
    bool mBringToFront = false;
    bool mBringControlsToFront = false;
    bool mCloseInsteadOfOpen = false;
    int32_t mPrevious = -1;
};

/**
 * A tabbed group bound to one discrete parameter: the parameter's item index and the active page
 * follow each other. The page slots ("SetActive", "SetPrevious", "ResetActive", "SetActivePage_")
 * re-show the parameter's page; the buttons and the parameter slots ("ActivateParameter",
 * "ActivateParameterIdx_" + i, "ResetParameter", "RefreshParameter") move it. With
 * "no-change-after-init", parameter changes stop moving the page once the GUI is loaded.
 * @thread message
 */
class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    TabbedGroupControlled(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    void onAllGUILoaded() override;
    /** The item count against the pages (2 for one page); throws the mismatch text. */
    void CheckParameter() override;
    /** Both arguments are ignored: the parameter's page is shown again. */
    void SetActive(int32_t index, bool byClick) override;
    void OnButtonActivated(DeclarativeUI::SmartComponent* component) override;
    void InitFromXML(const XmlNode* node, const std::string& name,
                     DeclarativeUI::SShared& shared) override;
    /** Shows the parameter's page; an item without page is logged on "gui". */
    void UpdateViewFromModel(int32_t id) override;

    /** The parameter's item index: its value times the item count, truncated, kept in range;
        0 without items. */
    int32_t CurrentIndex();

    bool IsInitialized() const { return mInitialized; }

    bool IsNoChangeAfterInit() const { return mNoChangeAfterInit; }

private:
    /** i / (n - 1) with n the item count; 0 for one item. */
    float ValueOfPage(int32_t page);
    void WriteValue(float value);
    void ActivateParameter(int32_t index, bool testEquality);

    bool mInitialized = false;
    bool mNoChangeAfterInit = false;
};
} // namespace Kestavo::JuceKestavoLib
