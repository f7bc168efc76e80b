#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "PresetBrowser/controller/TagsController.h"
#include "PresetBrowser/controller/UserPresetViews.h"
#include "userpreset_views/UserPresetsViewBase.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetDragSource;
class IPresetManager;
class PresetBrowserController;

/**
 * One row of the tag list: a toggle button with the tag's colour dot (filled for the current
 * tag, a ring otherwise) and, in edit mode, the switch that shows the tag in menus. Sizes are
 * pixels at the render scale; the list sets them at every layout. @thread message
 */
class TagDetailComponent : public Button
{
public:
    static constexpr std::uint32_t kSwitchOffColour = 0xFFC4C4C4u;

    TagDetailComponent(const std::string& name, const TagRecord& tag);

    /** The button's painting, the dot and the switch. A colour that does not parse leaves the
        row without its dot and is logged once. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The dot alone; a colour text that does not parse throws CException "Attribute color
        malformed " + text. */
    void PaintDot(juce::Graphics& g);

    TagRecord mTag;
    float mSwitchPadding = 5.0f;
    bool mIsCurrentTag = false;
    std::int32_t mDotX = 0;
    bool mEditMode = false;
    std::uint32_t mSwitchOnColour = 0;

private:
    void PaintSwitch(juce::Graphics& g);

    bool mDotFailureLogged = false;
};

/**
 * "tagslistcomponent": the tag list of the preset browser, one TagDetailComponent per tag of the
 * browser controller's TagsController. A click shows the tag's presets (browse mode 2), a drop of
 * presets tags them, a right click offers "Rename", and the edit mode ("ToggleEditMode") lists
 * every tag with the switch that shows it in menus. Up and Down move between the rows and the
 * browser's "Liked Sounds Button" (the pseudo-tag "Liked"). Signals: "SelectTag" (text),
 * "OpenTagsView", "HideEditButton", "SetEditButtonText" (text), "OpenAllSoundsView",
 * "OpenFavoritesView"; slots "ExitTagsMode", "ToggleEditMode", "ShouldHideEditButton".
 * @thread message
 */
class TagsListComponent : public UserPresetsViewBase,
                          public TagsController::IView,
                          public IUserPresetView
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    /** The list presented to screen readers as a group. */
    class TagsListAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit TagsListAH(TagsListComponent& owner);
    };

    /** Names typed for a tag: at most this many characters of kNameCharacters. */
    static constexpr std::size_t kNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** The pencil of the symbol font (U+E9FE), UTF-8. */
    static constexpr const char* kRenameGlyph = "\xEE\xA7\xBE";
    static constexpr std::int32_t kRenameItem = 1;

    /** Registers with the model (its view) and with the browser controller's user-preset views,
        reloads the tags and registers the signals and slots. */
    TagsListComponent(const std::string& name, TagsController& tags);
    ~TagsListComponent() override;

    /** The widget factory's entry: the preset manager's browser controller (else
        std::runtime_error "The preset Browser Controller hasn't been created yet"), the item
        attributes, "tag-icon-x" and "switch-color". */
    static std::unique_ptr<TagsListComponent> Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presetManager,
                                                     DeclarativeUI::SShared& shared);

    void RebuildItems(bool rebuild) override;

    void RefreshUserPresetView() override { RebuildItems(false); }

    /** Highlights and focuses the row (-1: the Liked Sounds Button); false out of range. */
    bool SetFocusedItem(std::int32_t index);
    void SelectLiked();
    void ShowRenamePopup(TagDetailComponent& row);

    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    bool IsItemSelected(std::int32_t index) override;
    void OnItemClicked(std::int32_t index) override;
    void OnItemRightClicked(Button* item) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentFocusGained(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentUpDownKey(DeclarativeUI::SmartComponent* component, bool up) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** How the row menu is shown; tests answer without a menu on the screen. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    TagsController& GetTagsController() const { return *mTags; }

    DeclarativeUI::SmartComponent* GetLikedButton() const { return mLikedButton.getComponent(); }

    TagDetailComponent* GetRow(std::int32_t index) const;

    std::int32_t GetTagIconX() const { return mTagIconX; }

    std::uint32_t GetSwitchColour() const { return mSwitchColour; }

    bool IsDropHoverActive() const { return mDropHoverActive; }

    std::uint64_t GetDropHoverIndex() const { return mDropHoverIndex; }

private:
    void RegisterSignalsAndSlots();
    /** Posted: the rows restyled, then the keyboard focus to the browser's result list. */
    void PostRefreshAndFocus();
    void PostRefresh();
    void FocusResultList();

    PresetBrowserController* Browser() const { return mTags->GetBrowser(); }

    std::int32_t mTagIconX = 0;
    std::uint32_t mSwitchColour = 0;
    TagsController* mTags;
    /** The page's button, which may go before the list. */
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLikedButton;
    IPresetDragSource* mDragSource = nullptr;
    std::uint64_t mDropHoverIndex = 0;
    bool mDropHoverActive = false;
    VoidSignal mOpenTagsView;
    VoidSignal mOpenAllSoundsView;
    VoidSignal mOpenFavoritesView;
    TextSignal mSelectTag;
    TextSignal mSetEditButtonText;
    VoidSignal mHideEditButton;
    DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::JuceKestavoLib
