/*
 * Turns each item of a store pack list into a row with texts, prices, an icon and working buttons.
 * Loading first hides the declared templates and remembers their declared colours; PlaceItemExtras
 * then clones the templates into an item, and DecorateItem fills that item from the pack's short
 * record. The item's text is the pack name and serves as the key throughout: lookups, product ids,
 * progress and clicks all go through it. State changes arrive through SetItemState,
 * UpdateDownloadState and SetItemProgress, which find the clones again by item name plus suffix.
 * Clicks on cloned buttons travel back through the listener to the store controller.
 */
#include "Orvanta/widgets/PurchasablePacksFilter.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Orvanta/PackImagePath.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/Spinner.h"
#include "widgets/frame/CircularStatusBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
/** The pack whose progress an item's bar shows, among the bar's component properties. */
constexpr const char* kProgressPackProperty = "pack";

constexpr const char* kNoStoreController =
    "Can't use PurchasablePacksFilter if there's no OrvantaController !";

/** Drawn in the image's place while the pack has none. */
constexpr const char* kIconPlaceholder = "Sound Bank Icon Placeholder";

/** The item's drawable of that name; null when it has none. */
IDrawable* FindDrawable(SmartComponent& item, const std::string& name)
{
    // Null entries are skipped and the first match wins, so a second drawable of the same name in
    // one item is never reached.
    for (const std::unique_ptr<IDrawable>& drawable : item.GetFrontDrawables())
        if (drawable != nullptr && drawable->GetName() == name)
            return drawable.get();
    return nullptr;
}

// Null means either that no drawable has the name or that it is of another type; one null test
// covers both for the callers.
template <class T> T* FindDrawableAs(SmartComponent& item, const std::string& name)
{
    return dynamic_cast<T*>(FindDrawable(item, name));
}

/** A direct child of the item named by its name and the suffix. */
template <class T> T* FindClone(SmartComponent& item, const char* suffix)
{
    // The name has to be built exactly as PlaceClone builds it, from the item's current name and
    // the suffix. Renaming an item after placement would make its clones unfindable here.
    return dynamic_cast<T*>(item.FindChildByName(item.getName().toStdString() + suffix, false));
}

/** The smallest integer rectangle holding the scaled one. */
juce::Rectangle<int> ScaledEnclosing(juce::Rectangle<int> bounds, double scale)
{
    // Edges are rounded outwards, not the width. With x 1, width 2 and scale 1.5 the left edge 1.5
    // becomes 1 and the right edge 4.5 becomes 5, so the result is 4 wide although the scaled
    // width is 3.
    const double left = std::floor(bounds.getX() * scale);
    const double top = std::floor(bounds.getY() * scale);
    const double right = std::ceil(bounds.getRight() * scale);
    const double bottom = std::ceil(bounds.getBottom() * scale);
    // Converting a double outside the int range is undefined behaviour, so values are held within
    // plus or minus 100 million before the cast.
    const auto held = [](double value)
    { return static_cast<int>(std::clamp(value, -1.0e8, 1.0e8)); };
    return {held(left), held(top), held(right - left), held(bottom - top)};
}

/** The template's look on its clone, as the Part's list of copied settings. */
void CopyLook(const SmartComponent& from, SmartComponent& to)
{
    to.SetText(from.GetText());
    to.SetFont(from.GetTextPart().GetFont(), false);
    to.GetTextPart().SetFontSize(from.GetTextPart().GetFontSize());
    to.SetTextColour(from.GetTextPart().GetColour());
    to.SetBackgroundColour(from.GetBackground().GetColour());
    to.GetForeground().SetColour(from.GetForeground().GetColour());
    to.SetRoundedCorners(from.GetRoundedCorners());
    to.SetRoundedCornersSize(from.GetRoundedCornersSize());
    to.SetBorderStyle(from.GetBorderStyle());
    to.SetBorderColour(from.GetBorderPart().GetColour());
    to.SetBorder(from.GetBorder());
    // Thickness is copied only for a template that has a border, and is raised to at least 0.1 so
    // that a border switched on never gets zero thickness.
    if (from.GetBorder())
        to.GetBorderPart().SetThickness(std::max(0.1f, from.GetBorderPart().GetThickness()));
    // Both flags are output arguments that the next call fills in. Copying them lets a template
    // that passes clicks through have a clone that does the same.
    bool clicks = true;
    bool childClicks = true;
    from.getInterceptsMouseClicks(clicks, childClicks);
    to.setInterceptsMouseClicks(clicks, childClicks);
    // The cast gives access to the hover look of a const template; the look is only read here,
    // never changed.
    auto& fromHover = const_cast<SmartComponent&>(from).GetHoverLook();
    to.GetHoverLook().SetTextColour(fromHover.GetTextPart().GetColour());
    to.GetHoverLook().SetBackgroundColour(fromHover.GetBackground().GetColour());
    to.GetHoverLook().SetBorderColour(fromHover.GetBorderPart().GetColour());
    const auto* fromButton = dynamic_cast<const Button*>(&from);
    auto* toButton = dynamic_cast<Button*>(&to);
    if (fromButton != nullptr && toButton != nullptr)
    {
        // A Button keeps separate texts and colours for its two toggle states, so these are copied
        // on top of the plain look, and only when both sides are Buttons. The template's current
        // text becomes the inactive text.
        toButton->SetTextInactive(from.GetText());
        toButton->SetTextActive(fromButton->GetActiveText());
        toButton->SetBackgroundColourInactive(fromButton->GetBackgroundInactive());
        toButton->SetBackgroundColourActive(fromButton->GetBackgroundActive());
        toButton->SetTextColourInactive(fromButton->GetTextColourInactive());
        toButton->SetTextColourActive(fromButton->GetTextColourActive());
        // Comes last, because it applies the colours for the current toggle state and those have
        // just been replaced.
        toButton->ApplyStateColours(toButton->GetToggleState());
    }
}

} // namespace

// The index and kind are what onSmartComponentClicked later reads to find the pack and choose the
// store operation. The index is a position in mItems fixed at creation, not a product id.
PurchasablePacksFilter::IndexedButton::IndexedButton(const std::string& name,
                                                     std::uint64_t itemIndex,
                                                     std::int32_t buttonKind, bool toggle)
    : Button(name, toggle)
    , index(itemIndex)
    , kind(buttonKind)
{
}

PurchasablePacksFilter::IndexedButton::~IndexedButton() = default;

// The controller is held by reference, so it has to outlive the widget. The slot's function
// captures this widget and forwards the text to FilterBanks.
PurchasablePacksFilter::PurchasablePacksFilter(const std::string& name,
                                               const FilledComponentSettings& settings,
                                               OrvantaController& controller,
                                               juce::Colour notificationColour,
                                               bool countColourAsBaseline)
    : SmartFilledComponent(name, settings)
    , mStore(controller)
    , mNotificationColour(notificationColour)
    , mCountColourAsBaseline(countColourAsBaseline)
{
    RegisterSlot<void(const std::string&)>(
        "FilterBanks",
        [this](const std::string& text) { GuardSlot("FilterBanks", [&] { FilterBanks(text); }); });
}

PurchasablePacksFilter::~PurchasablePacksFilter()
{
    mProductIds.clear();
}

std::unique_ptr<PurchasablePacksFilter>
PurchasablePacksFilter::Create(const XmlNode* node, const std::string& name,
                               IPresetManager* presetManager, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    // A dynamic_cast of a null pointer gives null, so a missing preset manager, a missing browser
    // controller and a controller of another type all end in the same exception below.
    auto* store = dynamic_cast<OrvantaController*>(
        presetManager != nullptr ? presetManager->GetPresetBrowserController() : nullptr);
    if (store == nullptr)
        KESTAVO_THROW(kNoStoreController);
    // Transparent black as the default makes the new-pack mark invisible unless the description
    // gives it a colour.
    const juce::Colour notification = ReadColourAttributeOrDefault(
        "notification-color", node, style, juce::Colour(0x00000000u), shared);
    const bool countAsBaseline = ReadBoolAttribute("preset-count-color-as-baseline", node, style,
                                                   false, shared.GetDoubleConstants());
    return std::make_unique<PurchasablePacksFilter>(name, settings, *store, notification,
                                                    countAsBaseline);
}

// ---------------------------------------------------------------------------------------------
// Build phases.

void PurchasablePacksFilter::UpdateAfterChildrenLoading()
{
    SmartFilledComponent::UpdateAfterChildrenLoading();
    // Starts as the widget's own text colour and is replaced below when a "Sound Bank Price 1"
    // decoration exists. The declared colours are kept in members because DecorateItem and
    // ShowPrices recolour the items' drawables again and again.
    mPriceColour = OwnTextColour();
    for (const std::unique_ptr<IDrawable>& drawable : mDecorations)
    {
        auto* look = dynamic_cast<ADrawable*>(drawable.get());
        if (look == nullptr)
            continue;
        if (look->GetName() == "Sound Bank Price 1")
            mPriceColour = look->GetTextPart().GetColour();
        else if (look->GetName() == "Sound Bank Baseline")
            mBaselineColour = look->GetTextPart().GetColour();
        else if (look->GetName() == kIconPlaceholder)
            mPlaceholderColour = look->GetTextPart().GetColour();
    }
    const std::string own = getName().toStdString();
    // The search goes through all levels below the widget, unlike the one for clones, which looks
    // at direct children. A template that is absent or of another type leaves its member null, and
    // the matching part is then not placed. Found templates are hidden, since only their clones
    // are meant to be seen, and keep a fixed resize mode.
    const auto find = [this, &own]<class T>(const char* suffix, T*& member)
    {
        member = dynamic_cast<T*>(FindChildByName(own + suffix, true));
        if (member != nullptr)
        {
            member->setVisible(false);
            member->SetResizeMode(SmartComponent::kResizeFixed);
        }
    };
    find(" Action Template", mActionTemplate);
    find(" Busy Template", mBusyTemplate);
    find(" Delete Template", mRemoveTemplate);
    find(" Download Template", mDownloadTemplate);
    find(" Downloaded Template", mDownloadedTemplate);
    find(" Status Bar Template", mProgressTemplate);
}

void PurchasablePacksFilter::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartFilledComponent::InitAfterAllGUILoaded(shared);
    // This is the reference width against which PlaceClone measures later resizing of the parent.
    // It stays 0 without a template or parent, and PlaceClone then uses the render scale.
    if (mRemoveTemplate != nullptr && mRemoveTemplate->getParentComponent() != nullptr)
        mRemoveTemplateParentWidth = mRemoveTemplate->getParentComponent()->getWidth();
}

// ---------------------------------------------------------------------------------------------
// Placement and filling.

bool PurchasablePacksFilter::PlaceClone(EditableButton& item, int32_t index, SmartComponent& source,
                                        const char* suffix)
{
    const std::string cloneName = item.getName().toStdString() + suffix;
    // A clone that already exists is kept, so placing an item again never makes duplicates. The
    // true result tells PlaceItemExtras to stop there.
    if (SmartComponent* existing = item.FindChildByName(cloneName, false))
    {
        if (&source == mRemoveTemplate)
            existing->setVisible(true);
        return true;
    }
    std::unique_ptr<SmartComponent> clone;
    bool shown = true;
    // A negative index would turn into a huge unsigned number, so it is raised to 0 first.
    const auto itemIndex = static_cast<std::uint64_t>(std::max(0, index));
    // The template is recognised by its address, which decides the type of the clone. Only the
    // download button is created as a toggle, because UpdateDownloadState uses its toggle state to
    // show a pending download.
    if (&source == mActionTemplate)
        clone =
            std::make_unique<IndexedButton>(cloneName, itemIndex, IndexedButton::kAction, false);
    else if (&source == mRemoveTemplate)
        clone =
            std::make_unique<IndexedButton>(cloneName, itemIndex, IndexedButton::kRemove, false);
    else if (&source == mDownloadTemplate)
        clone =
            std::make_unique<IndexedButton>(cloneName, itemIndex, IndexedButton::kDownload, true);
    else if (&source == mBusyTemplate)
    {
        // The template's speed: its step is radians per tick of kTickMs.
        const float step = mBusyTemplate->GetStep();
        // A full turn is 2 pi radians, so the period is 2 pi / step ticks, converted from
        // milliseconds to seconds. With a step of 0.1 and a tick of 20 ms, for instance, that is
        // about 62.8 ticks or 1.26 seconds. A step of zero or less would give no usable period, so
        // one second is taken.
        const float period = step > 0.0f
                                 ? 2.0f * std::numbers::pi_v<float> *
                                       static_cast<float>(Spinner::kTickMs) / (1000.0f * step)
                                 : 1.0f;
        clone = std::make_unique<Spinner>(cloneName, period);
        // The spinner and the progress bar start hidden; SetItemState and SetItemProgress show
        // them when there is something to show.
        shown = false;
    }
    else if (&source == mProgressTemplate)
    {
        auto bar = std::make_unique<CircularStatusBar>(cloneName);
        bar->SetRadius(mProgressTemplate->GetRadius());
        bar->SetThickness(mProgressTemplate->GetThickness());
        clone = std::move(bar);
        shown = false;
    }
    else
        clone = std::make_unique<SmartComponent>(cloneName);

    // The remove button follows its template's parent instead of the render scale once that parent
    // has changed width. A parent 300 wide at loading and 450 wide now gives a scale of 1.5. The
    // cast to double keeps the division from being cut to a whole number.
    double scale = GetRenderScale();
    if (&source == mRemoveTemplate && mRemoveTemplateParentWidth > 0 &&
        source.getParentComponent() != nullptr &&
        source.getParentComponent()->getWidth() != mRemoveTemplateParentWidth)
        scale = static_cast<double>(source.getParentComponent()->getWidth()) /
                mRemoveTemplateParentWidth;
    clone->SetGLContext(FindRenderContext());
    clone->setBounds(ScaledEnclosing(source.getBounds(), scale));
    CopyLook(source, *clone);
    clone->setVisible(shown);
    // The plain pointer is needed because release() below empties the unique_ptr, while the clone
    // is still used afterwards.
    SmartComponent* placed = clone.get();
    // addChildComponent leaves visibility alone, so a clone hidden above stays hidden;
    // addAndMakeVisible would show the spinner and the bar at once.
    item.addChildComponent(*placed, -1);
    placed->toFront(false);
    item.AddSmartChild(clone.release());
    placed->UpdateAfterChildrenLoading();
    // Listening is what brings a click on a cloned button to onSmartComponentClicked. The spinner
    // and the bar have no click action and are left out.
    if (&source != mBusyTemplate && &source != mProgressTemplate)
        placed->AddListener(this);
    // These two clones are created visible, whatever the pack's state. The update corrects that at
    // once, and it copes with the other one of the pair not being there yet.
    if (&source == mDownloadTemplate || &source == mDownloadedTemplate)
        UpdateDownloadState(index);
    return false;
}

void PurchasablePacksFilter::PlaceItemExtras(int32_t index)
{
    SmartFilledComponent::PlaceItemExtras(index);
    EditableButton* item = GetItem(index);
    if (item == nullptr)
        return;
    // Watches for this widget being deleted while clones are placed. After that, no member may be
    // touched, which is why the loop tests it after every clone.
    const juce::Component::BailOutChecker checker(this);
    // The two arrays run in parallel: a template and its suffix must stand at the same position.
    // The order also decides stacking, as each new clone is brought to the front.
    SmartComponent* const templates[] = {mActionTemplate,   mBusyTemplate,       mRemoveTemplate,
                                         mDownloadTemplate, mDownloadedTemplate, mProgressTemplate};
    const char* const suffixes[] = {kActionSuffix,   kBusySuffix,       kRemoveSuffix,
                                    kDownloadSuffix, kDownloadedSuffix, kProgressSuffix};
    for (size_t i = 0; i < std::size(templates); ++i)
    {
        if (templates[i] == nullptr)
            continue;
        // The first clone found in place ends the whole placement, including the refresh below. A
        // template added to the arrays therefore reaches an item only if none of the clones before
        // it existed already.
        if (PlaceClone(*item, index, *templates[i], suffixes[i]) || checker.shouldBailOut())
            return;
    }
    RefreshItem(index);
}

void PurchasablePacksFilter::DecorateItem(EditableButton& item, const std::string& name,
                                          bool selected, bool matching)
{
    SmartFilledComponent::DecorateItem(item, name, selected, matching);
    // The drawables show the name instead. The text itself must still be the pack's name, since
    // FindItem, UpdateDownloadState and the click handler read it from the item.
    item.SetTextDisplay(false);
    const juce::Colour nameColour = selected ? mSettings.mTextActiveColour : OwnTextColour();
    const juce::Colour secondColour = selected ? mSettings.mTextActiveColour : mBaselineColour;
    const PresetPackShortInfo info = mStore.GetPresetPackShortInfo(name);
    // Stored on every decoration, so that ProductIdOf can answer later without asking the store.
    mProductIds[info.mName] = info.mProductId;
    if (auto* text = FindDrawableAs<ADrawable>(item, "Sound Bank Name"))
    {
        text->SetTextColour(nameColour);
        text->SetText(info.mName);
    }
    if (auto* count = FindDrawableAs<ADrawable>(item, "Sound Bank Count"))
    {
        count->SetTextColour(mCountColourAsBaseline ? secondColour : nameColour);
        count->SetText(std::to_string(info.mPresetCount) + " presets");
    }
    ShowPrices(item, info);
    if (auto* baseline = FindDrawableAs<ADrawable>(item, "Sound Bank Baseline"))
    {
        baseline->SetTextColour(secondColour);
        baseline->SetText(info.mBaseline);
    }
    auto* icon = FindDrawableAs<DrawableImage>(item, "Sound Bank Icon");
    if (icon != nullptr)
    {
        const std::string path = GetPackImagePath(info.mIconsFolder, info.mProductId);
        // Decoration runs repeatedly on the same item; the comparison avoids setting an unchanged
        // image path again.
        if (path != icon->GetImagePath())
            icon->SetImagePath(path);
    }
    // Has to follow the icon's update, because it reads the path just set. With an image the
    // placeholder turns transparent; with an empty path, or no icon drawable, it takes its
    // declared colour back.
    if (auto* placeholder = FindDrawableAs<ADrawable>(item, kIconPlaceholder))
        placeholder->SetTextColour(icon != nullptr && !icon->GetImagePath().empty()
                                       ? juce::Colour(0x00000000u)
                                       : mPlaceholderColour);
    if (auto* fresh = FindDrawableAs<ADrawable>(item, "Sound Bank New Icon"))
        fresh->SetTextColour(info.mIsNew ? mNotificationColour : juce::Colour(0x00000000u));
    // Items are reused when the list refills: a bar still showing another pack's download goes.
    if (auto* bar = FindClone<IStatusBar>(item, kProgressSuffix);
        bar != nullptr && bar->isVisible() &&
        bar->getProperties()[kProgressPackProperty].toString() != ToJuceString(name))
    {
        bar->setVisible(false);
        bar->SetProgress(0.0, false);
    }
    // An item that is not in the list gives a negative index; its texts are still filled, but the
    // state and download steps, which work by index, are skipped.
    const int32_t index = IndexOfItem(&item);
    if (index >= 0)
        UpdateDownloadState(index);
    std::int32_t state = info.mState;
    // State 3 would read "Installed". When the store controller finds the pack neither downloaded
    // nor installed, it becomes 6 and the button reads "Syncing..." instead. Without a pack list
    // or its store controller the state stays 3.
    if (state == 3)
    {
        if (PurchasablePacksController* list = GetPackList();
            list != nullptr && list->mStoreController != nullptr &&
            !list->mStoreController->IsPackDownloaded(name) &&
            !list->mStoreController->IsPackInstalled(name))
            state = 6;
    }
    // Prices are not refreshed here, because ShowPrices has already run for this item above.
    if (index >= 0)
        SetItemState(index, state, name, false);
}

float PurchasablePacksFilter::TextWidth(const ADrawable& drawable, const std::string& text)
{
    if (text.empty())
        return 0.0f;
    const juce::Font font = drawable.GetTextPart().GetFont();
    const juce::String shown = ToJuceString(text);
    const float typefaceWidth =
        font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getStringWidth(shown) : 0.0f;
    // The typeface width is for a font height of 1, so it is scaled up here. A width of 2.5 for 4
    // characters with kerning 0.05, height 16 and horizontal scale 1 gives (2.5 + 0.2) * 16 =
    // 43.2.
    const float width =
        (typefaceWidth + font.getExtraKerningFactor() * static_cast<float>(shown.length())) *
        font.getHeight() * font.getHorizontalScale();
    // An infinite or undefined width would spread into drawable positions and the padding loop, so
    // it counts as 0.
    return std::isfinite(width) ? width : 0.0f;
}

void PurchasablePacksFilter::ShowPrices(EditableButton& item, const PresetPackShortInfo& info)
{
    auto* price1 = FindDrawableAs<ADrawable>(item, "Sound Bank Price 1");
    auto* price2 = FindDrawableAs<ADrawable>(item, "Sound Bank Price 2");
    // Both price drawables are required. If either is missing, nothing below runs, so the
    // delimiter and the count also keep their places.
    if (price1 == nullptr || price2 == nullptr)
        return;
    auto* strike = FindDrawableAs<DrawableLine>(item, "Sound Bank Price Strikethrough");
    const juce::Colour own = OwnTextColour();
    // Colours and the line are reset first because items are reused: a row that showed a discount
    // before must not keep the strike-through for a pack without one. Only the discount case below
    // colours them again.
    price1->SetTextColour(own);
    price2->SetTextColour(own);
    if (strike != nullptr)
        strike->SetColour(juce::Colour(kRestColour));
    // Ownership is tested before any price, so an owned or installed pack shows none, even when it
    // is free or discounted.
    if (mStore.IsPackOwned(info.mProductId) || mStore.IsPackInstalled(info.mName))
    {
        price1->SetText("");
        price2->SetText("");
    }
    else if (info.mIsFree)
    {
        price1->SetText("");
        price2->SetText(mShowFreeLabel ? "Free" : "");
    }
    else
    {
        const std::string current = info.mIsCurrentlyFree ? "Free" : info.mPrice;
        // Equal prices mean no discount, and one price is shown. A pack that is free only for now
        // always goes on to the cases below, so "Free" can stand beside its regular price.
        if (!info.mIsCurrentlyFree && info.mPrice == info.mBasePrice)
        {
            price1->SetText("");
            price2->SetText(current);
        }
        else if (strike != nullptr)
        {
            // In a discount the second drawable holds the regular price, and the first holds the
            // current one, pushed to the right by leading spaces.
            price2->SetTextColour(mPriceColour);
            price2->SetText(info.mBasePrice);
            const float regular = std::ceil(TextWidth(*price2, info.mBasePrice));
            const float space = std::ceil(TextWidth(*price1, " "));
            std::string padded;
            // A space of no width would never fill the regular price's room: no padding then.
            if (space > 0.0f)
            {
                float sum = 0.0f;
                // Spaces are added until their sum exceeds the regular price's width by more than
                // one space. With a regular width of 40 and a space of 4, the loop runs for sums 0
                // to 44 and adds 12 spaces, 48 wide. The count limit bounds the loop for very
                // narrow spaces.
                while (sum <= regular + space &&
                       static_cast<std::int32_t>(padded.size()) < kMaxPadding)
                {
                    padded += ' ';
                    sum += space;
                }
            }
            price1->SetText(padded + current);
            strike->SetColour(mPriceColour);
            // The line keeps its declared starting x, and is made as long as the regular price and
            // level with the middle of that price.
            const float x = strike->GetFirstPointX();
            const float y = price2->GetRelativeBounds().getCentreY();
            strike->SetLinePoints(x, y, x + regular, y);
        }
        else
        {
            // With no line to strike it through, the regular price is left out and only the
            // current one is shown.
            price2->SetText("");
            price1->SetText(current);
        }
    }
    if (auto* delimiter = FindDrawableAs<ADrawable>(item, "Sound Bank Price Delimiter"))
    {
        const std::string text1 = price1->GetText();
        const std::string text2 = price2->GetText();
        // The delimiter follows the price shown, from where that price starts.
        float x = price1->GetRelativeBounds().getX();
        // The first text is measured together with its padding, so the delimiter lands after the
        // current price in a discount too. If price 1 starts at 10 and its text is 60 wide, the
        // delimiter goes to 70; a delimiter 8 wide then puts the count at 78. With no price at all
        // the delimiter is emptied and the count moves to price 1's left edge.
        if (!text1.empty())
            x += TextWidth(*price1, text1);
        else if (!text2.empty())
            x = price2->GetRelativeBounds().getX() + TextWidth(*price2, text2);
        else
            delimiter->SetText("");
        const juce::Rectangle<float> bounds = delimiter->GetRelativeBounds();
        delimiter->SetRelativeBounds(bounds.withX(x));
        if (auto* count = FindDrawableAs<ADrawable>(item, "Sound Bank Count"))
        {
            const juce::Rectangle<float> countBounds = count->GetRelativeBounds();
            count->SetRelativeBounds(
                countBounds.withX(x + TextWidth(*delimiter, delimiter->GetText())));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pack lists' operations.

std::int32_t PurchasablePacksFilter::FindItem(const std::string& name) const
{
    // Items are compared by their full text, and the first match is returned. Null entries are
    // passed over; -1 means the pack is not listed at present.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] != nullptr && mItems[i]->GetText() == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

PurchasablePacksController* PurchasablePacksFilter::GetPackList() const
{
    // Null when there is no filter controller or it is not a pack list. A non-null result may
    // still have no store controller, so callers test that separately.
    return dynamic_cast<PurchasablePacksController*>(GetFilterController());
}

std::int32_t PurchasablePacksFilter::ProductIdOf(const std::string& name)
{
    // A name not seen yet is asked of the store once, and the answer is kept whatever it is.
    // DecorateItem replaces the entry when it handles a record of that name.
    if (const auto found = mProductIds.find(name); found != mProductIds.end())
        return found->second;
    const std::int32_t id = mStore.GetPackProductId(name);
    mProductIds[name] = id;
    return id;
}

void PurchasablePacksFilter::SetItemState(std::int32_t index, std::int32_t state,
                                          const std::string& name, bool refreshPrices)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr)
        return;
    auto* action = FindClone<Button>(*item, kActionSuffix);
    // Without an action button the method ends here, so even a requested price refresh is not
    // done.
    if (action == nullptr)
        return;
    auto* busy = FindClone<SmartComponent>(*item, kBusySuffix);
    // The spinner is hidden before the state is looked at, so that leaving state 4 for any other
    // state removes it; only case 4 shows it again.
    if (busy != nullptr)
        busy->setVisible(false);
    // Makes the button visible as well, because state 4 and unknown states hide it and the same
    // button is used again afterwards.
    const auto label = [action](const char* text, bool enabled)
    {
        action->SetTextInactive(text);
        action->SetText(text);
        action->setEnabled(enabled);
        action->setVisible(true);
    };
    // Only states 0 and 1 leave the button enabled; the other labels just inform. Numbers without
    // a case, such as 7, hide the button.
    switch (state)
    {
        case 0:
            label("Add to Cart", true);
            break;
        case 1:
            label("Get", true);
            break;
        case 2:
        case 5:
            label("Owned", false);
            break;
        case 3:
            label("Installed", false);
            break;
        case 4:
            action->setVisible(false);
            if (busy != nullptr)
                busy->setVisible(true);
            break;
        case 6:
            label("Syncing...", false);
            break;
        case 8:
            label("In Cart", false);
            break;
        default:
            action->setVisible(false);
            break;
    }
    if (refreshPrices)
        ShowPrices(*item, mStore.GetPresetPackShortInfo(name));
    item->repaint();
}

void PurchasablePacksFilter::UpdateDownloadState(std::int32_t index)
{
    PurchasablePacksController* list = GetPackList();
    EditableButton* item = GetItem(index);
    if (list == nullptr || item == nullptr)
        return;
    auto* download = FindClone<Button>(*item, kDownloadSuffix);
    auto* downloaded = FindClone<SmartComponent>(*item, kDownloadedSuffix);
    const std::string name = item->GetText();
    const std::int32_t productId = ProductIdOf(name);
    // The toggle and enabled states are set only when the button is shown; a hidden button keeps
    // its old ones until it is shown again. Either clone may be absent.
    const auto show = [&](bool buttonShown, bool state, bool enabled, bool markShown)
    {
        if (download != nullptr)
        {
            if (buttonShown)
            {
                download->SetToggleState(state);
                download->setEnabled(enabled);
            }
            download->setVisible(buttonShown);
        }
        if (downloaded != nullptr)
            downloaded->setVisible(markShown);
    };
    // The first true condition wins, so the order matters. An owned pack being downloaded shows a
    // pressed, disabled button instead of an offer to download; once installed it shows the mark,
    // and only an owned pack that is neither gets a button that can be pressed.
    OrvantaController* store = list->mStoreController;
    if (store == nullptr)
        show(false, false, false, false);
    else if (store->IsDownloadPending(productId))
        show(true, true, false, false);
    else if (store->IsPackInstalled(name))
        show(false, false, false, true);
    else if (store->IsPackOwned(productId))
        show(true, false, true, false);
    else
        show(false, false, false, false);
}

void PurchasablePacksFilter::SetItemProgress(const std::string& name, float fraction)
{
    if (mProgressTemplate == nullptr)
        return;
    const std::int32_t index = FindItem(name);
    EditableButton* item = GetItem(index);
    if (item == nullptr)
        return;
    if (auto* bar = FindClone<IStatusBar>(*item, kProgressSuffix))
    {
        // Records which pack the bar belongs to. DecorateItem compares this with the item's new
        // pack and hides the bar if they differ.
        bar->getProperties().set(kProgressPackProperty, ToJuceString(name));
        // Exactly 0 hides the bar. Any other fraction shows it, 1 included, so a finished download
        // needs a final call with 0 to clear it.
        bar->setVisible(fraction != 0.0f);
        bar->SetProgress(static_cast<double>(fraction), false);
    }
    item->repaint();
}

void PurchasablePacksFilter::FilterBanks(const std::string& text)
{
    // Any filter controller will do here, not just a pack list, because only its general loading
    // functions are used.
    if (auto* list = GetFilterController())
    {
        list->LoadItems(PackNamesHoldingQuery(text), true);
        // The list's widgets show what it now holds.
        list->RefreshComponents();
    }
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Events.

void PurchasablePacksFilter::onSmartComponentClicked(SmartComponent* component,
                                                     const juce::MouseEvent& event)
{
    // Created before the base class handles the click, as that may delete this widget; members are
    // read only after the check.
    const juce::Component::BailOutChecker checker(this);
    SmartFilledComponent::onSmartComponentClicked(component, event);
    if (checker.shouldBailOut())
        return;
    auto* button = dynamic_cast<IndexedButton*>(component);
    PurchasablePacksController* list = GetPackList();
    // The button's index dates from its creation, and the list may have become shorter since, so
    // it is checked against the current items before use.
    if (button == nullptr || list == nullptr || list->mStoreController == nullptr ||
        button->index >= mItems.size() || mItems[button->index] == nullptr)
        return;
    OrvantaController& store = *list->mStoreController;
    // A copy, not a reference, because the store operation may refill the list and change the
    // item's text while the name is still in use.
    const std::string name = mItems[button->index]->GetText();
    switch (button->kind)
    {
        case IndexedButton::kAction:
            store.HandlePackFilterAction(name);
            break;
        case IndexedButton::kRemove:
            // A remove button does something only in the cart's list; in the other pack lists its
            // click is ignored.
            if (list->mKind == PurchasablePacksController::InCart)
                store.RemoveFromCart(ProductIdOf(name));
            break;
        case IndexedButton::kDownload:
            store.InstallPack(ProductIdOf(name), name);
            break;
        default:
            break;
    }
}

void PurchasablePacksFilter::onSmartComponentMouseEnter(SmartComponent* component,
                                                        const juce::MouseEvent& event)
{
    SmartFilledComponent::onSmartComponentMouseEnter(component, event);
    if (component == nullptr)
        return;
    // Items and clones without this drawable are left as they are. The hover colour is opaque and
    // the resting one fully transparent, so the play mark appears only under the mouse.
    if (auto* play = FindDrawableAs<ADrawable>(*component, "Sound Bank Play"))
    {
        play->SetTextColour(juce::Colour(kHoverColour));
        play->SetBorderColour(juce::Colour(kHoverColour));
        component->repaint();
    }
}

void PurchasablePacksFilter::onSmartComponentMouseExit(SmartComponent* component,
                                                       const juce::MouseEvent& event)
{
    SmartFilledComponent::onSmartComponentMouseExit(component, event);
    if (component == nullptr)
        return;
    if (auto* play = FindDrawableAs<ADrawable>(*component, "Sound Bank Play"))
    {
        // Undoes the colours set on entering, which makes both the text and the border of the play
        // mark transparent again.
        play->SetTextColour(juce::Colour(kRestColour));
        play->SetBorderColour(juce::Colour(kRestColour));
        component->repaint();
    }
}
} // namespace Kestavo::JuceKestavoLib
