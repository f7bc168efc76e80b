#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Orvanta/PresetPackInfo.h"
#include "Orvanta/controller/IPackPageView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class IPresetManager;
class IStatusBar;
class OrvantaController;
class SmartFilledComponent;
class ZoomableComponent;

namespace DeclarativeUI
{
class BasicShared;
} // namespace DeclarativeUI

/**
 * The store's pack page ("pack-info-viewer"): the current pack's name, baseline, description,
 * icon, price and sound count, the products it belongs to (names and icons), the action button
 * whose label follows the pack's state, a busy indicator and the download status bar. Each part
 * is a child found by name ("Pack Info Name", "Pack Action Button", ...); a missing one only
 * disables what uses it. "Pack Info Icon Placeholder" shows exactly while the icon has no image.
 * Slots: "UpdatePackInfo" shows the store's current pack, and "PackStateChanged" refreshes price
 * and count with the store's page state. @thread message
 */
class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public IPackPageView
{
public:
    static constexpr const char* kNoStoreController =
        "Can't use PackInfoViewer if there's no OrvantaController !";

    PackInfoViewer(const std::string& name, OrvantaController& store, IPresetManager* presetManager,
                   std::map<std::string, std::string> fonts,
                   std::map<std::string, juce::Colour> colours);
    ~PackInfoViewer() override;

    /** The store's fonts and colours from the GUI constants; the preset manager's browser
        controller must be the store's. */
    static std::unique_ptr<PackInfoViewer> Create(const std::string& name,
                                                  const DeclarativeUI::BasicShared& constants,
                                                  IPresetManager* presetManager);

    // IPackPageView
    void SetPack(const PresetPackInfo& pack) override;
    void UpdatePriceAndCount(PageState pageState) override;
    void SetActionState(PackState packState) override;

    bool HasProgressBar() const override { return mStatusBar != nullptr; }

    void ResetProgress() override;
    void SetProgress(float fraction) override;
    void StopProgress() override;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void ShowComponent() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

private:
    friend class PackInfoViewerTestAccess;

    /** The parts found by name; each may be null. */
    DeclarativeUI::SmartComponent* mFailureMessage = nullptr;
    DeclarativeUI::SmartComponent* mName = nullptr;
    DeclarativeUI::SmartComponent* mBaseline = nullptr;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    DeclarativeUI::SmartComponent* mShortDescription = nullptr;
    ZoomableComponent* mDescriptionViewport = nullptr;
    DeclarativeUI::SmartComponent* mPrice = nullptr;
    DeclarativeUI::SmartComponent* mCount = nullptr;
    Button* mActionButton = nullptr;
    DeclarativeUI::SmartComponent* mBusy = nullptr;
    DeclarativeUI::SmartComponent* mIcon = nullptr;
    DeclarativeUI::SmartComponent* mIconPlaceholder = nullptr;
    DeclarativeUI::SmartComponent* mInstruments = nullptr;
    SmartFilledComponent* mInstrumentIcons = nullptr;
    IStatusBar* mStatusBar = nullptr;
    std::int32_t mSoundCount = 0;
    OrvantaController& mStore;
    /** Whose special products get no icon. */
    IPresetManager* mPresetManager;
    std::map<std::string, std::string> mFonts;
    std::map<std::string, juce::Colour> mColours;
    PresetPackShortInfo mShownPack;
    /** The product icons of the shown pack's parents, as the icon list was filled. */
    std::vector<std::string> mIconPaths;
};
} // namespace Kestavo::JuceKestavoLib
