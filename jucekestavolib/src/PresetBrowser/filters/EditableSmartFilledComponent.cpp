/*
 * Turns the add entry, the last shown item, into a field for naming a new item. The item's toggle
 * drives it: switched on, the entry is widened and recoloured for typing; switched off, its label
 * decides whether a name is committed or the entry shrinks back to a square. A commit refills the
 * items and sets toggles itself, so mCommitting keeps those notifications from being taken for
 * edits.
 */
#include "PresetBrowser/filters/EditableSmartFilledComponent.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
EditableSmartFilledComponent::EditableSmartFilledComponent(const std::string& name,
                                                           const FilledComponentSettings& settings,
                                                           int32_t editWidth,
                                                           juce::Colour editTextColour)
    : SmartFilledComponent(name, settings)
    , mEditWidth(std::clamp(editWidth, 0, kMaxLength))
    , mEditTextColour(editTextColour)
{
}

EditableSmartFilledComponent::~EditableSmartFilledComponent() = default;

std::unique_ptr<EditableSmartFilledComponent>
EditableSmartFilledComponent::Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    int32_t width = kDefaultEditWidth;
    if (const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("edit-width", node, style))
    {
        const double value =
            shared.EvaluateExpression(shared.ResolveConstant(AttributeText(attribute)));
        // A value that is not a number would pass std::clamp unchanged, so it is tested first;
        // clamping before the cast keeps the cast in range. 120.7 gives 120 and -5 gives 0, while
        // the default of 100 is only for a missing attribute.
        width = std::isnan(value)
                    ? 0
                    : static_cast<int32_t>(std::clamp(value, 0.0, static_cast<double>(kMaxLength)));
    }
    const juce::Colour colour = ReadColourAttributeOrDefault(
        "edit-text-color", node, style, juce::Colour(kDefaultEditTextColour), shared);
    return std::make_unique<EditableSmartFilledComponent>(name, settings, width, colour);
}

void EditableSmartFilledComponent::onSmartComponentStateChanged(
    DeclarativeUI::SmartComponent* component)
{
    auto* item = dynamic_cast<EditableButton*>(component);
    // mShownCount is tested before its use below, since 0 would ask GetItem for index -1.
    if (mRefreshInProgress || mCommitting || item == nullptr || mShownCount == 0 ||
        item != GetItem(mShownCount - 1))
    {
        return;
    }
    const juce::Component::BailOutChecker checker(this);
    if (item->GetToggleState())
    {
        item->setSize(mEditWidth, item->getHeight());
        item->SetTextColour(mEditTextColour);
        UpdateLayout();
        return;
    }
    const std::string text = item->GetText();
    if (text != GetAddEntryName())
    {
        if (!text.empty())
        {
            // The commit refills the items, which ends the recording it started under.
            const bool recording = mRecordChanges;
            const std::vector<std::pair<std::string, bool>> changes = mChanges;
            mCommitting = true;
            CommitNewName(text);
            if (checker.shouldBailOut())
            {
                return;
            }
            mCommitting = false;
            if (recording)
            {
                mRecordChanges = true;
                mChanges = changes;
                // Appended behind the changes saved earlier: with "Bass" already recorded, typing
                // "Pluck" leaves both in that order, the second with the selection state the
                // commit gave it.
                mChanges.emplace_back(text, IsSelected(text));
            }
        }
        else
        {
            item->SetText(GetAddEntryName());
            item->setSize(item->getHeight(), item->getHeight());
        }
    }
    else
    {
        // The label is still the add entry's name, as after Escape, so only the width is undone.
        item->setSize(item->getHeight(), item->getHeight());
    }
    UpdateLayout();
}
} // namespace Kestavo::JuceKestavoLib
