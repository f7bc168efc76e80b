/*
 * Shows one pack of the store and turns a click on its action button into a store action. Create
 * checks the controller, UpdateAfterChildrenLoading then finds the parts, and from there SetPack
 * fills them, whether called through the "UpdatePackInfo" slot, ShowComponent or the page
 * interface. SetPack ends up in UpdatePriceAndCount and SetActionState, which can also be called
 * alone when only the price or the pack's state changes. The pack last set and its sound count are
 * kept for those later refreshes.
 */
#include "Orvanta/widgets/PackInfoViewer.h"

#include "CException.h"
#include "Orvanta/PackImagePath.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "Utils/BasicShared.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/IStatusBar.h"
#include "widgets/frame/buttons/Button.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The icon's image is set, compared, removed and tested for under this one key, so the
// placeholder's visibility depends on all of them agreeing.
constexpr const char* kImageKey = "bg-image";

bool IsSpecialProduct(const IPresetManager& manager, std::int32_t productId)
{
    return manager.IsSpecialProductA(productId) || manager.IsSpecialProductB(productId) ||
           manager.IsSpecialProductC(productId) || manager.IsSpecialProductD(productId) ||
           manager.IsSpecialProductE(productId);
}
} // namespace

PackInfoViewer::PackInfoViewer(const std::string& name, OrvantaController& store,
                               IPresetManager* presetManager,
                               std::map<std::string, std::string> fonts,
                               std::map<std::string, juce::Colour> colours)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mStore(store)
    , mPresetManager(presetManager)
    , mFonts(std::move(fonts))
    , mColours(std::move(colours))
{
    RegisterSlot<void()>("UpdatePackInfo",
                         [this]
                         {
                             // A local copy, so the pack stays the same while SetPack calls back
                             // into the store.
                             const PresetPackInfo pack = mStore.GetCurrentPack();
                             SetPack(pack);
                         });
    // Leaves the action button alone; its label changes only through SetActionState.
    RegisterSlot<void()>("PackStateChanged",
                         [this] { UpdatePriceAndCount(mStore.GetPageState()); });
}

PackInfoViewer::~PackInfoViewer()
{
    // Undoes the AddListener of UpdateAfterChildrenLoading, so the button does not keep a listener
    // that is gone.
    if (mActionButton != nullptr)
        mActionButton->RemoveListener(this);
}

std::unique_ptr<PackInfoViewer> PackInfoViewer::Create(const std::string& name,
                                                       const DeclarativeUI::BasicShared& constants,
                                                       IPresetManager* presetManager)
{
    std::map<std::string, std::string> fonts;
    for (const char* font : {"STORE_FONT", "STORE_BOLD_FONT"})
        fonts[font] = DeclarativeUI::GetConstStringAlias(constants, font);
    std::map<std::string, juce::Colour> colours;
    for (const char* colour : {"STORE_TEXT_COLOR", "STORE_BRIGHT_TEXT_COLOR"})
        colours[colour] = ParseColourValue(constants, colour);
    // A null manager, a null controller and a controller of another type all give null here, so
    // the single check below covers all three.
    auto* store = dynamic_cast<OrvantaController*>(
        presetManager != nullptr ? presetManager->GetPresetBrowserController() : nullptr);
    if (store == nullptr)
        KESTAVO_THROW(kNoStoreController);
    return std::make_unique<PackInfoViewer>(name, *store, presetManager, std::move(fonts),
                                            std::move(colours));
}

// Must run before a pack is shown, because until then the part pointers are null and SetPack would
// fill nothing. A child with the right name but the wrong type fails its dynamic_cast and counts
// as missing.
void PackInfoViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const auto find = [this](const char* name) { return FindChildByName(name, true); };
    mFailureMessage = find("Pack Info Failure Message");
    mName = find("Pack Info Name");
    mBaseline = find("Pack Info Baseline");
    mDescription = find("Pack Info Description");
    mShortDescription = find("Pack Info Description Short");
    mDescriptionViewport = dynamic_cast<ZoomableComponent*>(find("Pack Info Desc Viewport"));
    mPrice = find("Pack Info Price");
    mCount = find("Pack Info Count");
    mActionButton = dynamic_cast<Button*>(find("Pack Action Button"));
    mBusy = find("Pack Action Busy");
    mIcon = find("Pack Info Icon");
    mIconPlaceholder = find("Pack Info Icon Placeholder");
    mInstruments = find("Pack Info Instruments");
    mInstrumentIcons = dynamic_cast<SmartFilledComponent*>(find("Pack Info Inst Icons"));
    mStatusBar = dynamic_cast<IStatusBar*>(find("Pack Status Bar"));
    if (mActionButton != nullptr)
        mActionButton->AddListener(this);
}

void PackInfoViewer::SetPack(const PresetPackInfo& pack)
{
    // Stored first, because UpdatePriceAndCount below reads the free flags and the price from it.
    mShownPack = pack;
    if (mName != nullptr)
        mName->SetText(pack.mName);
    if (mBaseline != nullptr)
        mBaseline->SetText(pack.mBaseline);
    if (mIcon != nullptr && !pack.mIconsFolder.empty())
    {
        const std::string path = GetPackImagePath(pack.mIconsFolder, pack.mProductId);
        // The image is replaced and repainted only when the path differs, so showing the same pack
        // again does not load it again. An empty path removes the image.
        if (path != mIcon->GetImagePath(kImageKey))
        {
            if (!path.empty())
                mIcon->SetImage(kImageKey, path, true);
            else
                mIcon->RemoveImage(kImageKey);
            mIcon->repaint();
        }
    }
    // Decided after the image change above, so it reflects the new pack. A missing icon counts as
    // having no image.
    if (mIconPlaceholder != nullptr)
        mIconPlaceholder->setVisible(mIcon == nullptr || mIcon->GetImagePath(kImageKey).empty());
    // Joins the parents' names with commas: "Alpha" and "Beta" give "Alpha, Beta". Special
    // products are listed here, though they get no icon below.
    std::string names;
    for (const PackParent& parent : pack.mParents)
        names += (names.empty() ? "" : ", ") + parent.mName;
    if (mInstruments != nullptr)
        mInstruments->SetText(names);
    mIconPaths.clear();
    const IPresetManager* manager = mPresetManager;
    for (const PackParent& parent : pack.mParents)
    {
        // Without a preset manager no product can be recognised as special, so each parent gets an
        // icon path. Folder "icons" and product 42 give "icons/42.png".
        if (manager != nullptr && IsSpecialProduct(*manager, parent.mProductId))
            continue;
        mIconPaths.push_back(pack.mIconsFolder + "/" + std::to_string(parent.mProductId) + ".png");
    }
    if (mInstrumentIcons != nullptr)
        mInstrumentIcons->FillItems(mIconPaths, false, false);
    // Set before the call below, which builds the count text from it.
    mSoundCount = pack.mPresetCount;
    UpdatePriceAndCount(mStore.GetPageState());
    SetActionState(static_cast<PackState>(pack.mState));
    repaint();
    if (mDescription != nullptr)
        mDescription->SetText(pack.mDescription);
    if (mShortDescription != nullptr)
        mShortDescription->SetText(pack.mDescription);
}

void PackInfoViewer::UpdatePriceAndCount(PageState pageState)
{
    // A count of 1 gives "1 Sound" and 12 gives "12 Sounds".
    const std::string suffix = mSoundCount > 1 ? "s" : "";
    const std::string count = std::to_string(mSoundCount) + " Sound" + suffix;
    if (mPrice != nullptr)
    {
        std::string price;
        // An installed or owned pack shows no price, and this test comes before the free flags, so
        // an owned free pack does not read "Free". Ownership is asked for the store's current
        // pack, while the flags and price come from the pack last set.
        if (pageState == OrvantaController::InstalledPage ||
            mStore.IsPackOwned(mStore.GetCurrentPack().mProductId))
            price.clear();
        else if (mShownPack.mIsFree || mShownPack.mIsCurrentlyFree)
            price = "Free";
        else
            price = mShownPack.mPrice;
        mPrice->SetText(price);
        mPrice->repaint();
    }
    if (mCount != nullptr)
    {
        if (mPrice != nullptr)
        {
            // The count follows the price text, so the price must be set before it is measured.
            // The width is rounded up and a gap of 8 scaled units added: price at x 20, width 31.2
            // and scale 1.0 give 20 + 32 + 8 = 60.
            const TextDrawable& part = mPrice->GetTextPart();
            const auto width = static_cast<std::int32_t>(std::ceil(
                part.GetResolvedFont().getStringWidthFloat(ToJuceString(part.GetText()))));
            const std::int32_t x =
                mPrice->getX() + width + static_cast<std::int32_t>(8.0f * GetRenderScale());
            if (mCount->getX() != x)
            {
                // The new position goes into the ancestor's entry for the count as well as onto
                // the component, so the two agree at the next layout.
                if (SmartComponent* parent = mCount->FindSmartAncestor())
                    parent->UpdateChildEntryBounds(mCount, x, mCount->getY(), mCount->getWidth(),
                                                   mCount->getHeight());
                mCount->setTopLeftPosition(x, mCount->getY());
                mCount->LayoutChildren();
            }
            // The separator is put in front only when there is a price to separate from; otherwise
            // the text is just the count.
            mCount->SetText((mPrice->GetText().empty() ? std::string() : "\xE2\x80\xA2 ") + count);
        }
        else
        {
            mCount->SetText(count);
        }
    }
    LayoutChildren();
}

void PackInfoViewer::SetActionState(PackState packState)
{
    if (mActionButton == nullptr)
        return;
    // Starts from a visible, enabled button with no busy indicator, so nothing is left over from
    // an earlier state. The cases below then only disable it where no action remains.
    mActionButton->setVisible(true);
    mActionButton->setEnabled(true);
    if (mBusy != nullptr)
        mBusy->setVisible(false);
    const auto label = [this](const char* text)
    {
        // Both of the button's texts get the same label, so they cannot differ.
        mActionButton->SetTextInactive(text);
        mActionButton->SetText(text);
    };
    switch (packState)
    {
        case OrvantaController::ForSale:
            label("Add to cart");
            break;
        case OrvantaController::FreePack:
            label("Get");
            break;
        case OrvantaController::OwnedPack:
            label("Install");
            break;
        case OrvantaController::Installed:
            label("Installed");
            mActionButton->setEnabled(false);
            break;
        case OrvantaController::InCartPack:
            label("In cart");
            mActionButton->setEnabled(false);
            break;
        // Any other state keeps the previous label, with the button enabled.
        default:
            break;
    }
    mActionButton->repaint();
}

// The three progress methods do nothing without a status bar; HasProgressBar tells callers whether
// there is one.
void PackInfoViewer::ResetProgress()
{
    if (mStatusBar != nullptr)
        mStatusBar->SetProgress(0.0, false);
}

void PackInfoViewer::SetProgress(float fraction)
{
    // The fraction is passed on as given, without clamping.
    if (mStatusBar != nullptr)
        mStatusBar->SetProgress(static_cast<double>(fraction), false);
}

void PackInfoViewer::StopProgress()
{
    if (mStatusBar != nullptr)
        mStatusBar->HideStatus();
}

void PackInfoViewer::LayoutChildren()
{
    // The base layout runs first, so the busy indicator's bounds are current when the icons are
    // placed from them.
    SmartComponent::LayoutChildren();
    if (mInstrumentIcons == nullptr || mBusy == nullptr)
        return;
    // Puts the icons' bottom edge 10 scaled units above the busy indicator, whose bounds serve as
    // anchor even while it is hidden. With the indicator at y 300, icons 40 high and scale 1.0, y
    // is 300 - 40 - 10 = 250.
    const std::int32_t y = mBusy->getY() - mInstrumentIcons->getHeight() -
                           static_cast<std::int32_t>(10.0f * GetRenderScale());
    mInstrumentIcons->setTopLeftPosition(mBusy->getX(), y);
    mInstrumentIcons->LayoutChildren();
}

void PackInfoViewer::ShowComponent()
{
    setVisible(true);
    // Refilled on each showing, as the store's current pack may have changed since the last one.
    const PresetPackInfo pack = mStore.GetCurrentPack();
    SetPack(pack);
}

void PackInfoViewer::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                             const juce::MouseEvent& /*event*/)
{
    // The null test matters when there is no action button: both pointers would then be null and
    // compare equal.
    if (component != nullptr && component == mActionButton)
        mStore.HandleCurrentPackAction();
}
} // namespace Kestavo::JuceKestavoLib
