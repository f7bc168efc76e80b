/*
 * Builds, places and restyles the row buttons of a multi-column browser and turns their mouse
 * events into browser requests. A template row reads its XML and finds its icon children;
 * InitFromTemplate then gives a new row its bounds, name and settings, after which ApplyTemplate
 * can add hidden icon clones. SetDisplayState switches a row between its looks, with the template
 * as the source of the colours. Clicks go through the row's column to the browser, which may
 * delete the row during the call, so the handlers touch no member after it.
 */
#include "MultiColumnBrowser/IMCBBrowserItem.h"

#include "CLog.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "MultiColumnBrowser/IMCBBrowser.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// A missing attribute must stay distinguishable from a given one: juce::Colour() is itself a valid
// colour (transparent black), and mEnabled depends on whether a colour was written.
std::optional<juce::Colour> ReadOptionalColour(const char* name, const XmlNode* node,
                                               const XmlNode* style,
                                               const DeclarativeUI::SShared& shared)
{
    if (GetAttributeFromNodeOrStyle(name, node, style) == nullptr)
    {
        return std::nullopt;
    }
    return ReadColourAttributeOrDefault(name, node, style, juce::Colour(), shared);
}

// Rounds towards minus infinity: 25 at scale 1.5 is 37.5 and gives 37, while -3 gives -5 where a
// plain cast would give -4.
int FloorScaledItemLength(int value, double scale)
{
    return static_cast<int>(std::floor(value * scale));
}
} // namespace

const AttributeList& IMCBBrowserItem::GetClassAttributeList()
{
    // Built on the first call from a copy of the button's list, then shared by all items.
    static const AttributeList table = []
    {
        using I = IMCBBrowserItem;
        AttributeList list = Button::GetClassAttributeList();
        list.SetName("button");
        using Member = std::optional<juce::Colour> PreSelectedColours::*;
        for (auto [name, member] :
             {std::pair<const char*, Member>{"text-color-pre-selected", &PreSelectedColours::mText},
              {"bg-color-pre-selected", &PreSelectedColours::mBackground},
              {"border-color-pre-selected", &PreSelectedColours::mBorder}})
        {
            // An unset colour reads as transparent white. The init-captures copy the structured
            // binding, which C++17 does not let a lambda capture directly.
            list.AddColourAccessors<I>(
                name,
                [member = member](const I& item)
                { return (item.mPreSelectedColours.*member).value_or(juce::Colour(0x00FFFFFFu)); },
                [member = member](I& item, juce::Colour colour)
                { item.mPreSelectedColours.*member = colour; });
        }
        return list;
    }();
    return table;
}

IMCBBrowserItem::IMCBBrowserItem(const std::string& name, DeclarativeUI::SShared& shared)
    : Button(name, true)
    , mShared(&shared)
{
}

IMCBBrowserItem::~IMCBBrowserItem()
{
    // The icon still has this item registered as a listener from ApplyTemplate; unregistering
    // prevents mouse callbacks into an item that is being destroyed.
    if (mDeleteIcon != nullptr)
    {
        mDeleteIcon->removeMouseListener(this);
    }
}

int64_t IMCBBrowserItem::GetItemColumnCount() const
{
    if (mColumn == nullptr)
    {
        return 1;
    }
    const uint64_t count = mColumn->GetColumnCount();
    // The minimum of 1 matters to PlaceInColumn, which divides the row number by this count.
    return count < 1 ? 1 : static_cast<int64_t>(count);
}

bool IMCBBrowserItem::IsSoundDesignMode() const
{
    // A missing generator or manager counts as no marker, which leaves protected items without a
    // delete icon.
    const DeclarativeUI::IParameterControllerGenerator* generator =
        mShared->GetParameterControllerGenerator();
    const IPresetManager* manager = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return manager != nullptr && manager->IsSoundDesignMarkerPresent();
}

void IMCBBrowserItem::SetIconTexts(const std::string& normal, const std::string& active)
{
    if (!normal.empty())
    {
        SetIconText(normal);
        // Kept apart from the shown text so that SetDisplayState can put it back on a pre-selected
        // row that is not selected.
        mNormalIconText = normal;
    }
    if (!active.empty())
    {
        mToggleAttributes.mIconTextActive = active;
        SetToggleAttributes(mToggleAttributes);
    }
}

void IMCBBrowserItem::SetSelected(bool selected)
{
    SetToggleState(selected);
    mSelected = selected;
}

void IMCBBrowserItem::ReadXmlAttributes(const XmlNode* node)
{
    const XmlNode* style = mShared->GetPredefinedStyle(node);
    mToggleAttributes = GetToggleAttribute(node, *mShared);
    SetToggle(mToggleAttributes.mToggle);
    SetToggleAttributes(mToggleAttributes);
    const DoubleConstantMap& constants = mShared->GetDoubleConstants();
    // The name is read with its size because the parser's strings need not be null-terminated. An
    // icon-button element needs no is-icon attribute.
    if (std::string_view(node->name(), node->name_size()) == "icon-button" ||
        ReadBoolAttribute("is-icon", node, style, false, constants))
    {
        SetIconAttributes(GetIconAttribute(node, *mShared));
    }
    if (ReadBoolAttribute("switch", node, style, false, constants))
    {
        SwitchAttributes switchAttributes;
        ReadSwitchAttributes(node, *mShared, switchAttributes);
        SetSwitchAttributes(switchAttributes);
    }
    mListNames = mShared->SplitAttributeList("list-names", node, style, ";");
    if (mListNames.empty())
    {
        CLog::Log(kGuiUpperCategory, LogLevel::Debug, "Mandatory attribute ", "list-names",
                  " not found or is empty for component : ", GetName());
    }
    mPreSelectedColours.mText =
        ReadOptionalColour("text-color-pre-selected", node, style, *mShared);
    mPreSelectedColours.mBackground =
        ReadOptionalColour("bg-color-pre-selected", node, style, *mShared);
    mPreSelectedColours.mBorder =
        ReadOptionalColour("border-color-pre-selected", node, style, *mShared);
    // SetDisplayState ignores the pre-selected state while this is false, so it is derived once
    // all three colours have been read.
    mPreSelectedColours.mEnabled =
        mPreSelectedColours.mText || mPreSelectedColours.mBackground || mPreSelectedColours.mBorder;
}

void IMCBBrowserItem::UpdateAfterChildrenLoading()
{
    // For an item named Row the child looked for is Row_SubMenuIcon. A pointer already copied from
    // a template is kept.
    if (mSubMenuIconTemplate == nullptr)
    {
        mSubMenuIconTemplate = FindChildByName(GetName() + "_SubMenuIcon", true);
    }
    if (mDeleteIconTemplate == nullptr)
    {
        mDeleteIconTemplate = FindChildByName(GetName() + "_DeleteIcon", true);
    }
    Button::UpdateAfterChildrenLoading();
}

// The row number and the column must be set first. With a template of 200 by 24, scale 1.5, gaps
// of 4 and two item columns, the item is 300 by 36, and row 5 lies 304 to the right of the
// template's scaled x, at y = 2 * 40 = 80.
void IMCBBrowserItem::PlaceInColumn(const IMCBBrowserItem& model, juce::Point<int> gaps)
{
    const double scale = GetRenderScale();
    const auto declared = model.getBounds();
    const int width = FloorScaledItemLength(declared.getWidth(), scale);
    const int height = FloorScaledItemLength(declared.getHeight(), scale);
    const int64_t row = mRow < 0 ? 0 : mRow;
    const int64_t columns = GetItemColumnCount();
    int64_t x = FloorScaledItemLength(declared.getX(), scale);
    int64_t y = row * (height + gaps.y);
    if (columns > 1)
    {
        x += (row % columns) * (width + gaps.x);
        y = (row / columns) * (height + gaps.y);
    }
    setBounds(static_cast<int>(x), static_cast<int>(y), width, height);
    // An icon that is not cloned yet is skipped, so a call made before ApplyTemplate places the
    // item alone.
    const auto placeIcon = [scale](DeclarativeUI::SmartComponent* icon,
                                   const DeclarativeUI::SmartComponent* iconTemplate)
    {
        if (icon != nullptr && iconTemplate != nullptr)
        {
            const auto bounds = iconTemplate->GetDeclaredBounds().isEmpty()
                                    ? iconTemplate->getBounds()
                                    : iconTemplate->GetDeclaredBounds();
            icon->setBounds(static_cast<int>(bounds.getX() * scale),
                            static_cast<int>(bounds.getY() * scale),
                            FloorScaledItemLength(bounds.getWidth(), scale),
                            FloorScaledItemLength(bounds.getHeight(), scale));
        }
    };
    placeIcon(mSubMenuIcon, mSubMenuIconTemplate);
    placeIcon(mDeleteIcon, mDeleteIconTemplate);
}

void IMCBBrowserItem::InitFromTemplate(const IMCBBrowserItem& model, int64_t index,
                                       juce::Point<int> gaps)
{
    // Placement comes first because CopySettingsFrom derives the font size from this item's new
    // height.
    PlaceInColumn(model, gaps);
    const std::string name =
        index == mOwnIndex ? model.GetName() : model.GetName() + "_" + std::to_string(index);
    // The icon clones take their names from this one: template Row with index 3 gives Row_3, and
    // later Row_3_DeleteIcon.
    SetName(name);
    setName(ToJuceString(name));
    CopySettingsFrom(model);
}

void IMCBBrowserItem::CopySettingsFrom(const IMCBBrowserItem& model)
{
    mToggleAttributes = model.mToggleAttributes;
    SetToggle(mToggleAttributes.mToggle);
    SetToggleAttributes(mToggleAttributes);
    SetTextColourInactive(model.GetTextColourInactive());
    SetTextColourActive(model.GetTextColourActive());
    SetBackgroundColourInactive(model.GetBackgroundInactive());
    SetBackgroundColourActive(model.GetBackgroundActive());
    mPreSelectedColours = model.mPreSelectedColours;
    const juce::Font font = model.GetTextPart().GetResolvedFont();
    // Guards the division below. A font of 14 in a template 20 high becomes 21 in an item 30 high.
    if (model.getHeight() > 0 && font.getHeight() > 0.0f)
    {
        // The template's font at the template's height, rescaled for this item's height.
        const float ratio = static_cast<float>(getHeight()) / static_cast<float>(model.getHeight());
        GetTextPart().SetFont(font.withHeight(font.getHeight() * ratio));
    }
    // These point at the template's own icons, so the template must outlive the items that clone
    // or place icons from them.
    mSubMenuIconTemplate = model.mSubMenuIconTemplate;
    mDeleteIconTemplate = model.mDeleteIconTemplate;
    // Called on Button directly, because the override would search this item's own children for
    // icon templates.
    Button::UpdateAfterChildrenLoading();
}

DeclarativeUI::SmartComponent*
IMCBBrowserItem::CloneIcon(const std::string& suffix,
                           const DeclarativeUI::SmartComponent& iconTemplate)
{
    // The unique_ptr frees the icon if copying the attributes throws; it is released just before
    // the icon joins the item. The bounds start unscaled until PlaceInColumn runs again.
    auto icon = std::make_unique<DeclarativeUI::SmartComponent>(GetName() + suffix);
    icon->setBounds(iconTemplate.getBounds());
    icon->SetGLContext(GetGLContext() != nullptr ? GetGLContext() : FindGLContext());
    icon->CopyAttributesFrom(iconTemplate);
    DeclarativeUI::SmartComponent* raw = icon.release();
    AddSmartChild(raw);
    addChildComponent(raw);
    return raw;
}

void IMCBBrowserItem::ApplyTemplate(const IMCBBrowserItem& model, bool isLeaf, bool deletable)
{
    (void)model;
    // The test for an existing icon keeps a repeated call from adding a second clone. The template
    // pointers come from CopySettingsFrom, which has to run earlier.
    if (!isLeaf && mSubMenuIconTemplate != nullptr && mSubMenuIcon == nullptr)
    {
        mSubMenuIcon = CloneIcon("_SubMenuIcon", *mSubMenuIconTemplate);
        mSubMenuIcon->setVisible(false);
    }
    if (mDeleteIconTemplate != nullptr && deletable && DeleteIconAllowed() &&
        mDeleteIcon == nullptr)
    {
        mDeleteIcon = CloneIcon("_DeleteIcon", *mDeleteIconTemplate);
        mDeleteIcon->setVisible(false);
        // The icon's events now reach this item's handlers too, which tell them apart by
        // eventComponent.
        mDeleteIcon->addMouseListener(this, false);
    }
}

void IMCBBrowserItem::SetDisplayState(const IMCBBrowserItem& model, int32_t state, int64_t row)
{
    (void)row;
    if (mSubMenuIcon != nullptr)
    {
        mSubMenuIcon->setVisible(false);
    }
    switch (state)
    {
        case 1:
        {
            const PreSelectedColours& look = model.mPreSelectedColours;
            if (!look.mEnabled)
            {
                // Without pre-selection colours the item keeps its previous look, except for the
                // sub-menu icon hidden above.
                return;
            }
            // These overwrite the item's own active colours, which is why states 2 and 3 take them
            // from the template again.
            if (look.mText)
            {
                SetTextColourActive(*look.mText);
            }
            if (look.mBackground)
            {
                SetBackgroundColourActive(*look.mBackground);
            }
            if (look.mBorder)
            {
                SetBorderColourActive(*look.mBorder);
            }
            if (mSubMenuIcon != nullptr)
            {
                mSubMenuIcon->setVisible(true);
            }
            // Borrows the on state for the look alone: mSelected is not changed, and the test
            // below relies on it.
            ApplyToggleState(true);
            if (!mSelected && !mNormalIconText.empty())
            {
                SetIconText(mNormalIconText);
            }
            ApplyStateColours(true);
            break;
        }
        case 2:
        case 3:
            SetTextColourActive(model.GetTextColourActive());
            SetBackgroundColourActive(model.GetBackgroundActive());
            SetBorderColourActive(model.mToggleAttributes.mBorderActive);
            if (mSubMenuIcon != nullptr)
            {
                mSubMenuIcon->setVisible(state == 3);
            }
            SetSelected(true);
            ApplyStateColours(true);
            break;
        default:
            SetSelected(false);
            break;
    }
}

void IMCBBrowserItem::mouseEnter(const juce::MouseEvent& event)
{
    if (event.eventComponent == mDeleteIcon && mDeleteIcon != nullptr)
    {
        // Onto the delete icon: the item keeps its hovered look.
        repaint();
        return;
    }
    // The permission is checked on each hover, so a change of protection after the icon was
    // created still counts.
    if (mDeleteIcon != nullptr && DeleteIconAllowed())
    {
        mDeleteIcon->setVisible(true);
    }
    Button::mouseEnter(event);
}

void IMCBBrowserItem::mouseExit(const juce::MouseEvent& event)
{
    if (mDeleteIcon != nullptr)
    {
        const auto position = event.getEventRelativeTo(this).getPosition();
        // Moving onto the icon also leaves the item, so an exit that ends inside the icon's bounds
        // is ignored; otherwise the icon would vanish under the pointer.
        if (mDeleteIcon->getBounds().contains(position))
        {
            return;
        }
        mDeleteIcon->setVisible(false);
    }
    if (event.eventComponent == mDeleteIcon)
    {
        repaint();
    }
    // The event may come from the icon, so it is converted: (-1, 5) on an icon at (180, 4) becomes
    // (179, 9) here.
    Button::mouseExit(event.getEventRelativeTo(this));
}

void IMCBBrowserItem::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent == mDeleteIcon && mDeleteIcon != nullptr)
    {
        return;
    }
    if (event.getNumberOfClicks() < 2)
    {
        Button::mouseDown(event);
    }
}

void IMCBBrowserItem::mouseUp(const juce::MouseEvent& event)
{
    IMCBBrowser* browser = mColumn != nullptr ? mColumn->GetBrowser() : nullptr;
    if (event.eventComponent == mDeleteIcon && mDeleteIcon != nullptr)
    {
        if (browser != nullptr && !event.mouseWasDraggedSinceMouseDown())
        {
            browser->AskDeleteItem(
                browser->FindNodeAt(mColumn->GetColumnIndex(), static_cast<uint64_t>(mRow)));
        }
        return;
    }
    // The base handler and the toggle change may run callbacks that destroy this item, so the
    // pointer is tested before members are used again.
    const juce::Component::SafePointer<IMCBBrowserItem> alive(this);
    DeclarativeUI::SmartComponent::mouseUp(event);
    if (alive == nullptr || event.getNumberOfClicks() >= 2)
    {
        return;
    }
    // The state is set to on rather than flipped, so clicking a selected row does not turn it off.
    if (!ApplyToggleState(true) || alive == nullptr)
    {
        return;
    }
    // The row test also protects the cast: -1 would become a huge unsigned index.
    if (browser != nullptr && mRow >= 0)
    {
        // The browser may rebuild the column, and this item with it.
        browser->OnItemClicked(mColumn->GetColumnIndex(), static_cast<uint64_t>(mRow));
    }
}

void IMCBBrowserItem::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent == mDeleteIcon && mDeleteIcon != nullptr)
    {
        return;
    }
    // The first click has already reached OnItemClicked and mouseUp drops the second, so the
    // browser gets one click and one double click.
    if (mColumn != nullptr && mColumn->GetBrowser() != nullptr)
    {
        mColumn->GetBrowser()->OnItemDoubleClicked(true);
    }
}
} // namespace Kestavo::JuceKestavoLib
