/*
 * Builds a two-level filter: each type item carries a title and a nested list of its subtypes
 * inside a zoomable frame. DecorateItem creates that pair on demand, links it to the browser's
 * subtypes controller and shows it only for a selected type, while PlaceItemExtras sizes it on
 * each placement. The parts are found again by names put together from the widget's name and the
 * type, so these strings must stay identical in every method. Keyboard control is split: Tab moves
 * between types, plain arrows enter the subtype list of the focused type, and mFocusedType links
 * the two.
 */
#include "PresetBrowser/filters/SmartFilledTypes.h"

#include "PresetBrowser/controller/FilterSubtypesController.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

SmartFilledTypes::SmartFilledTypes(const std::string& name, const FilledComponentSettings& settings)
    : SmartFilledComponent(name, settings)
    , mSubtypeSettings(settings)
{
    // Only the copy for the nested lists is changed. The type list itself keeps the settings it
    // was given in mSettings.
    mSubtypeSettings.mColumns = 0;
    mSubtypeSettings.mPadding = 6;
    mSubtypeSettings.mItemHeight = 40;
    mSubtypeSettings.mElementResize = false;
    mSubtypeSettings.mTitleOutOfElement = false;
    mSubtypeSettings.mBottomPadding = false;
    // Arrow keys do not walk through the types, because keyPressed uses them to enter the subtype
    // list.
    mArrowKeysNavigation = false;
    mTitleEnd = kTypeSuffix;
    mFocusAfterClick = true;
}

SmartFilledTypes::~SmartFilledTypes() = default;

std::unique_ptr<SmartFilledTypes> SmartFilledTypes::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    return std::make_unique<SmartFilledTypes>(name, settings);
}

// For a widget named "w" and the type "Bass" the title is the child "w title Bass". The result is
// null when the item has no such child, and callers check for that.
SmartComponent* SmartFilledTypes::FindTitle(EditableButton& item, const std::string& type)
{
    return item.FindChildByName(getName().toStdString() + " title " + type, false);
}

ZoomableComponent* SmartFilledTypes::FindSubtypeZoomable(const std::string& type)
{
    const std::string name = getName().toStdString() + " subtypes filter zoomable " + type;
    // The frame is a smart child of its type's item, so every item is searched until one has a
    // child of that name and the right class.
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        if (auto* zoomable =
                dynamic_cast<ZoomableComponent*>(GetItem(i)->FindChildByName(name, false)))
        {
            return zoomable;
        }
    }
    return nullptr;
}

SmartFilledComponent* SmartFilledTypes::FindSubtypeFilter(const std::string& type)
{
    ZoomableComponent* zoomable = FindSubtypeZoomable(type);
    if (zoomable == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<SmartFilledComponent*>(
        zoomable->FindChildByName(getName().toStdString() + " subtypes filter " + type, false));
}

// Can be called repeatedly: the nested filter is built only when it is missing, and each call sets
// its visibility from the selection. An item without its title is skipped, because the frame's
// position and height are derived from the title.
void SmartFilledTypes::DecorateItem(EditableButton& item, const std::string& type, bool selected,
                                    bool)
{
    SmartComponent* title = FindTitle(item, type);
    if (title == nullptr)
    {
        return;
    }
    const std::string zoomableName = getName().toStdString() + " subtypes filter zoomable " + type;
    const std::string filterName = getName().toStdString() + " subtypes filter " + type;
    auto* zoomable = dynamic_cast<ZoomableComponent*>(item.FindChildByName(zoomableName, false));
    SmartFilledComponent* filter =
        zoomable != nullptr
            ? dynamic_cast<SmartFilledComponent*>(zoomable->FindChildByName(filterName, false))
            : nullptr;
    if (filter == nullptr)
    {
        auto created = std::make_unique<SmartFilledComponent>(filterName, mSubtypeSettings);
        created->CopyAppearanceFrom(*this);
        created->SetGLContext(FindRenderContext());
        created->SetTextColour(GetTextPart().GetColour());
        created->GetTextPart().SetFontSize(29.0f * GetRenderScale());
        created->GetTextPart().SetJustification(36);
        created->setBounds(0, 0, 200, 100);
        created->SetCommandDetection(false);
        created->MarkInitialised();
        created->SetAccessibilityTitleEnd(kSubtypeSuffix);
        created->SetFocusAfterClick(true);
        // The raw pointer is kept before release() empties the unique_ptr, as the steps below
        // still need the filter. The frame is handled the same way.
        filter = created.get();
        if (zoomable == nullptr)
        {
            auto frame = std::make_unique<ZoomableComponent>(zoomableName, filterName, false, false,
                                                             false, false);
            // At render scale 1, an item height of 200 and a title 30 high leave 200 - 2 × 30 =
            // 140. A title taller than half the item would give a negative height, which becomes
            // 0.
            const int height = std::max(
                0, static_cast<int>(GetRenderScale() * static_cast<float>(mSettings.mItemHeight)) -
                       2 * title->getHeight());
            frame->setBounds(title->getX(), item.getY() + item.getHeight() / 2,
                             std::max(0, item.getWidth() - 65), height);
            frame->addAndMakeVisible(*created);
            frame->AddSmartChild(created.release());
            frame->UpdateAfterChildrenLoading();
            zoomable = frame.get();
            item.AddSmartChild(frame.release());
            // The frame is a smart child of the item but a JUCE child of this widget. Its bounds
            // are therefore in this widget's coordinates, which is why the item's y is part of
            // them.
            addAndMakeVisible(*zoomable);
            zoomable->toFront(false);
        }
        else
        {
            zoomable->addAndMakeVisible(*created);
            zoomable->AddSmartChild(created.release());
        }
        // Reached only when a filter has just been created, so each one is registered once. The
        // controller has to be attached by then for the link to be made here.
        if (mController != nullptr && mController->mBrowserController != nullptr)
        {
            FilterSubtypesController& subtypes =
                mController->mBrowserController->mSubtypesController;
            filter->SetFilterController(&subtypes);
            subtypes.RegisterTypeComponent({type, filter});
        }
    }
    // Set last, because addAndMakeVisible above has switched both parts on even for a type that is
    // not selected.
    filter->setVisible(selected);
    zoomable->setVisible(selected);
}

// The base places the item first, as the frame's bounds are computed from the item's new position
// and size. An item whose title or frame does not exist yet is left as the base placed it.
void SmartFilledTypes::PlaceItemExtras(int32_t index)
{
    SmartFilledComponent::PlaceItemExtras(index);
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    const std::string type = item->GetText();
    SmartComponent* title = FindTitle(*item, type);
    auto* zoomable = dynamic_cast<ZoomableComponent*>(item->FindChildByName(
        getName().toStdString() + " subtypes filter zoomable " + type, false));
    if (title == nullptr || zoomable == nullptr)
    {
        return;
    }
    SmartComponent* filter =
        zoomable->FindChildByName(getName().toStdString() + " subtypes filter " + type, false);
    const float renderScale = GetRenderScale();
    if (filter != nullptr)
    {
        const int height =
            std::max(0, static_cast<int>(renderScale * static_cast<float>(mSettings.mItemHeight)) -
                            2 * title->getHeight());
        // The frame starts at half the item's height: an item at y 100 that is 200 high puts it at
        // y 200. DecorateItem uses the same start but a width taken from the item, which this one
        // replaces.
        zoomable->setBounds(title->getX(), item->getY() + item->getHeight() / 2,
                            static_cast<int>(static_cast<float>(kSubtypeZoomWidth) * mScale),
                            height);
        // The filter sits at the frame's origin, since it is the frame's child, and stays 15
        // pixels narrower than it.
        filter->setBounds(0, 0, std::max(0, zoomable->getWidth() - 15), zoomable->getHeight());
        // The chips' text is the page's label size (9 px at 75 %), also for chips the filter
        // made while its text had its first size; their border 2 design pixels. The layout
        // measures the chips with that text.
        if (auto* chips = dynamic_cast<SimpleFilledComponent*>(filter))
        {
            chips->SetItemsFontSize(GetTextPart().GetFontSize());
        }
        filter->GetBorderPart().SetThickness(2.0f * renderScale);
        // Comes after bounds, font size and border are set, so the chips are arranged with the
        // final values.
        filter->LayoutChildren();
    }
    else
    {
        zoomable->setBounds(title->getX(), item->getY() + item->getHeight() / 2,
                            std::max(0, item->getWidth() - 80), 4 * item->getHeight());
    }
}

// Plays a mouse enter or exit on the title, so that keyboard browsing gives it the same reaction
// as the pointer. The type's subtype list loses its own highlight in both cases, which leaves no
// chip marked when the type changes.
void SmartFilledTypes::SetTitleHighlight(int32_t index, bool highlighted)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    const std::string type = item->GetText();
    if (SmartComponent* title = FindTitle(*item, type))
    {
        title->SetHighlighted(highlighted);
        if (highlighted)
        {
            title->mouseEnter(SynthesizedMouseEvent());
        }
        else
        {
            title->mouseExit(SynthesizedMouseEvent());
        }
        title->repaint();
    }
    if (SmartFilledComponent* filter = FindSubtypeFilter(type))
    {
        filter->ClearHighlight();
    }
}

void SmartFilledTypes::HighlightItem(int32_t index, int32_t value)
{
    // Taken before the base call overwrites it. The titles are touched only when the index really
    // changes, so highlighting the same type again sends no second enter event, and the old title
    // is left before the new one is entered.
    const std::optional<int32_t> previous = GetHighlightedIndex();
    SmartFilledComponent::HighlightItem(index, value);
    if (previous && previous != GetHighlightedIndex())
    {
        SetTitleHighlight(*previous, false);
    }
    if (const std::optional<int32_t> now = GetHighlightedIndex(); now && now != previous)
    {
        SetTitleHighlight(*now, true);
    }
}

bool SmartFilledTypes::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys modifiers = key.getModifiers();
    if (code == juce::KeyPress::tabKey)
    {
        const int32_t next = mFocusedType + (modifiers.isShiftDown() ? -1 : 1);
        EditableButton* current = GetItem(mFocusedType);
        // The step is taken only if the current type's button itself has the focus. Otherwise Tab
        // just brings the focus back to that type. With 4 types shown and index 3 focused, the
        // next index 4 is out of range, so the focus stays on 3 and does not wrap.
        if (next >= 0 && next < std::min(mShownCount, GetItemCount()) && current != nullptr &&
            current->hasKeyboardFocus(false))
        {
            mFocusedType = next;
        }
        if (EditableButton* item = GetItem(mFocusedType))
        {
            item->setWantsKeyboardFocus(true);
            item->grabKeyboardFocus();
        }
        // Tab is reported as handled even when nothing moved, which keeps JUCE from passing the
        // key on.
        return true;
    }
    // An arrow pressed with a modifier is not plain and falls through to the base class at the
    // end.
    const bool plain = !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
                       !modifiers.isAltDown() && !modifiers.isCommandDown();
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    if (plain && (forward || backward) && mController != nullptr &&
        mController->mBrowserController != nullptr)
    {
        const std::vector<TypeComponentRegistration>& registered =
            mController->mBrowserController->mSubtypesController.mTypeComponents;
        // The type's index is used directly as an index into the registrations, so this depends on
        // subtype lists being registered in the order of the type items. The range check covers
        // types that have no registration yet.
        if (mFocusedType >= 0 && static_cast<size_t>(mFocusedType) < registered.size())
        {
            if (auto* filter = dynamic_cast<SimpleFilledComponent*>(
                    registered[static_cast<size_t>(mFocusedType)].component))
            {
                // The flag is true for right and down and false for left and up, so the list knows
                // from which direction it is entered.
                filter->FocusFirstItem(forward);
                return true;
            }
        }
        // No subtype filter at the focused type: the smart component's own handling.
        return SmartComponent::keyPressed(key);
    }
    return SmartFilledComponent::keyPressed(key);
}

// Keeps the keyboard position in step when a type gets the focus by other means than Tab, such as
// a click, so the next Tab or arrow starts from there. Components that are not buttons, and
// buttons outside the shown types, leave the position unchanged.
void SmartFilledTypes::onSmartComponentFocusGained(SmartComponent* component)
{
    SmartFilledComponent::onSmartComponentFocusGained(component);
    if (dynamic_cast<EditableButton*>(component) == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < std::min(mShownCount, GetItemCount()); ++i)
    {
        if (GetItem(i) == component)
        {
            mFocusedType = i;
            mFocusedIndex = i;
            return;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
