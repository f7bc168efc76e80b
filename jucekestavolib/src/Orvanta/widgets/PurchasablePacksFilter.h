#pragma once

#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/controller/StoreFilterControllers.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "widgets/frame/buttons/Button.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
class ADrawable;
class CircularStatusBar;
class IPresetManager;
class OrvantaController;
class Spinner;

/**
 * The store's list of packs ("purchasablepacksfilter"): a filter widget whose items are the packs
 * one of the store's pack lists gives it. Every item shows the pack's texts and image from its
 * short record, its price (one price, the struck-through regular price beside the current one,
 * or "Free"), an action button labelled by the pack's state, a busy spinner, a download button
 * with its downloaded mark, a remove-from-cart button and a circular progress bar. The buttons,
 * spinner, mark and bar are copies of hidden templates the GUI description declares inside the
 * widget (named by the widget's name and " Action Template", " Busy Template", " Delete
 * Template", " Download Template", " Downloaded Template", " Status Bar Template"), made on an
 * item's first placement. The per-item drawables it fills are named "Sound Bank Name", "Sound Bank
 * Count", "Sound Bank Baseline", "Sound Bank Icon", "Sound Bank Icon Placeholder" (shown in its
 * own text colour while the pack has no image), "Sound Bank New Icon", "Sound Bank Price 1",
 * "Sound Bank Price 2", "Sound Bank Price Strikethrough", "Sound Bank Price Delimiter" and
 * "Sound Bank Play"; each is optional.
 *
 * Attributes: "notification-color" (the new-pack mark, default transparent black) and
 * "preset-count-color-as-baseline". Slot: "FilterBanks" (text), the packs whose name holds the
 * text, highest product id first.
 * @thread message
 */
class PurchasablePacksFilter : public SmartFilledComponent, public IPurchasablePacksView
{
public:
    /** A button of one item: its index in the item list and what it does. */
    class IndexedButton : public Button
    {
    public:
        enum Kind : std::int32_t
        {
            kAction = 0,
            kRemove = 1,
            kDownload = 2,
        };

        IndexedButton(const std::string& name, std::uint64_t itemIndex, std::int32_t buttonKind,
                      bool toggle);
        ~IndexedButton() override;

        std::uint64_t index = 0;
        std::int32_t kind = kAction;
    };

    static constexpr const char* kActionSuffix = " action";
    static constexpr const char* kBusySuffix = " busy";
    static constexpr const char* kRemoveSuffix = " delete";
    static constexpr const char* kDownloadSuffix = " download";
    static constexpr const char* kDownloadedSuffix = " downloaded";
    static constexpr const char* kProgressSuffix = " progress";
    static constexpr std::uint32_t kInitialBaselineColour = 0x00FFFFFFu;
    static constexpr std::uint32_t kHoverColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRestColour = 0x00FFFFFFu;
    /** Most spaces put before a discounted price: a regular price of any length stays bounded. */
    static constexpr std::int32_t kMaxPadding = 4096;

    PurchasablePacksFilter(const std::string& name, const FilledComponentSettings& settings,
                           OrvantaController& controller, juce::Colour notificationColour,
                           bool countColourAsBaseline);
    ~PurchasablePacksFilter() override;

    /** The element. Throws CException "Can't use PurchasablePacksFilter if there's no
        OrvantaController !" when the preset manager's browser controller is no store
        controller (or there is no preset manager). */
    static std::unique_ptr<PurchasablePacksFilter> Create(const XmlNode* node,
                                                          const std::string& name,
                                                          IPresetManager* presetManager,
                                                          DeclarativeUI::SShared& shared);

    // IPurchasablePacksView.
    bool HasActionTemplate() const override { return mActionTemplate != nullptr; }

    std::int32_t FindItem(const std::string& name) const override;
    void SetItemState(std::int32_t item, std::int32_t state, const std::string& name,
                      bool refreshPrices) override;
    void SetItemProgress(const std::string& name, float fraction) override;
    void UpdateDownloadState(std::int32_t item) override;

    void SetShowFreeLabel(bool shown) override { mShowFreeLabel = shown; }

    /** The slot "FilterBanks": the list refills with the packs whose name holds the text. */
    void FilterBanks(const std::string& text);

    // The filled component's hooks.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PlaceItemExtras(int32_t index) override;
    void DecorateItem(EditableButton& item, const std::string& name, bool selected,
                      bool matching) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    /** The width of a text in a drawable's font: the typeface's string width plus the font's
        extra kerning per character, times its height and horizontal scale. */
    static float TextWidth(const ADrawable& drawable, const std::string& text);

private:
    friend class PurchasablePacksFilterTestAccess;

    /** The price texts, the strike-through line, the delimiter and the count of one item. */
    void ShowPrices(EditableButton& item, const PresetPackShortInfo& info);
    /** The store controller of the list controller when it is a pack list with one. */
    PurchasablePacksController* GetPackList() const;
    std::int32_t ProductIdOf(const std::string& name);
    /** Whether it ended the placement (the clone was there). */
    bool PlaceClone(EditableButton& item, int32_t index, DeclarativeUI::SmartComponent& source,
                    const char* suffix);

    OrvantaController& mStore;
    juce::Colour mBaselineColour{kInitialBaselineColour};
    juce::Colour mPriceColour{0x00000000u};
    juce::Colour mNotificationColour{0x00000000u};
    /** The declared text colour of "Sound Bank Icon Placeholder". */
    juce::Colour mPlaceholderColour{0x00000000u};
    Button* mActionTemplate = nullptr;
    Spinner* mBusyTemplate = nullptr;
    Button* mRemoveTemplate = nullptr;
    Button* mDownloadTemplate = nullptr;
    DeclarativeUI::SmartComponent* mDownloadedTemplate = nullptr;
    CircularStatusBar* mProgressTemplate = nullptr;
    int32_t mRemoveTemplateParentWidth = 0;
    bool mCountColourAsBaseline = false;
    std::unordered_map<std::string, std::int32_t> mProductIds;
    bool mShowFreeLabel = true;
};
} // namespace Kestavo::JuceKestavoLib
