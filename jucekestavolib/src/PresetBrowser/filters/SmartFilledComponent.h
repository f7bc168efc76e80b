#pragma once

#include "PresetBrowser/filters/SimpleFilledComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SmartFilledController;

/**
 * The filter widget of the preset browser ("smartfilledcomponent"): a filled list that, once a
 * filter controller is attached (SetFilterController), takes its names, selection and matching
 * from it and reports clicks to it, so that several widgets of one filter share one selection.
 * Without a controller it is its base. It leaves its controller when it goes, and a controller
 * that goes first detaches itself. With focus-after-click a click hands the keyboard focus to
 * the browser view's result list.
 * @thread message
 */
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    /** The background of the item the controller's keyboard browsing highlights when
        "item-hover-color" is not set. */
    static constexpr uint32_t kHighlightColour = 0x66FFFFFFu;

    SmartFilledComponent(const std::string& name, const FilledComponentSettings& settings);
    ~SmartFilledComponent() override;

    static std::unique_ptr<SmartFilledComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void SetFilterController(SmartFilledController* controller) override;

    SmartFilledController* GetFilterController() const { return mController; }

    void SetFocusAfterClick(bool focus) { mFocusAfterClick = focus; }

    bool GetFocusAfterClick() const { return mFocusAfterClick; }

    /** The view wiring looks the characteristics widgets up among these. */
    bool IsCharacteristicsList() const override { return true; }

    // SimpleFilledComponent, answered by the controller when one is attached.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    std::vector<std::string> GetSelectedNames() override;
    std::vector<std::string> GetNames() override;
    bool IsMatching(const std::string& name) override;
    bool IsSelected(const std::string& name) override;
    void CommitNewName(const std::string& name) override;
    void OnItemToggled(bool selected, const std::string& name, bool commandDown,
                       bool notify) override;
    void AddNames(const std::vector<std::string>& names, bool commandDown, bool notify) override;
    void ClearSelection(bool refilter) override;
    juce::Colour GetItemBackgroundColour(int32_t index, bool selected) override;
    void HighlightItem(int32_t index, int32_t value) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

protected:
    /** The preview of a clicked item (first and last of its grid row) to the controller. */
    void RequestPreview(DeclarativeUI::SmartComponent& item);

    SmartFilledController* mController = nullptr;
    bool mFocusAfterClick = false;
};
} // namespace Kestavo::JuceKestavoLib
