/*
 * Runs a row of icons through a copy state and a paste state and mirrors the choice into
 * parameters. Create validates the XML and builds the selector; each click then writes the
 * selection through SelectIndex and fires one of two signals, depending on mState. A paste stays
 * pending until the PasteDone slot runs, which closes the undo transaction and lets FinishPaste
 * return to copy mode. Paste-target flags come the other way, from the model through
 * UpdateViewFromModel. Selection indices count from 1, with 0 for none, while the vectors count
 * from 0.
 */
#include "widget_actions/CopySelector.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/CopyIcon.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPrefix = "[Copy Selector] ";

// Kept as text so that the default goes through the same LeadingInteger parse as the attribute.
const char* const kDefaultComponentCount = "6";
} // namespace

// All paste-target flags start false, so until the model reports one a paste marks only the
// clicked icon.
CopySelector::CopySelector(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, size_t componentCount, bool showOnCopy)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mIds(ids)
    , mComponentCount(componentCount)
    , mPasteTargets(componentCount, false)
    , mShowOnCopy(showOnCopy)
{
    RegisterSlot<void()>("PasteDone", [this] { PasteDone(); });
    RegisterSignal("TrigCopy", &mTrigCopy);
    RegisterSignal("TrigPaste", &mTrigPaste);
}

CopySelector::~CopySelector()
{
    // The icons may outlive the selector, so it has to leave their listener lists. After a
    // deletion mIcons is empty and no icon is touched.
    for (CopyIcon* icon : mIcons)
    {
        icon->RemoveListener(this);
    }
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
CopySelector::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = attributes.mIds;
    // Falls back to the single main parameter. One id passes the size check below only when
    // nb-components is 0.
    if (ids.empty() && attributes.mMainParamId >= 0)
    {
        ids.push_back(attributes.mMainParamId);
    }
    const XmlAttribute* countAttribute = FindAttribute(node, "nb-components");
    const int64_t count = DeclarativeUI::LeadingInteger(
        countAttribute != nullptr ? AttributeText(countAttribute) : kDefaultComponentCount);
    // The flags of the icons are parameters: far more than any row of icons is refused below.
    if (count < 0 || count > 4096)
    {
        KESTAVO_THROW(std::string(kPrefix) + name + ": nb-components " + std::to_string(count) +
                      " out of range");
    }
    const XmlAttribute* showAttribute = FindAttribute(node, "show-on-copy");
    const bool showOnCopy = showAttribute != nullptr &&
                            DeclarativeUI::LeadingInteger(AttributeText(showAttribute)) == 1;
    const auto components = static_cast<size_t>(count);
    // Counted before any controller is made, so a short list fails with the selector's own text.
    std::vector<const XmlNode*> iconNodes;
    for (const XmlNode* child = node->first_node("component"); child != nullptr;
         child = child->next_sibling("component"))
    {
        iconNodes.push_back(child);
    }
    // With 6 icons, 7 ids mean selector plus selection flags, and 13 or more add one paste-target
    // flag per icon. Sizes 8 to 12 are refused because some icons would have a target flag and
    // others none.
    const bool pastesFit = ids.size() == 1 + components || ids.size() >= 2 * components + 1;
    if (iconNodes.size() != components || !pastesFit)
    {
        KESTAVO_THROW(std::string(kPrefix) + name + ": " + std::to_string(ids.size()) +
                      " parameters for " + std::to_string(iconNodes.size()) + " icons");
    }

    auto selector = std::make_unique<CopySelector>(name, shared.GetParameterControllerGenerator(),
                                                   ids, components, showOnCopy);
    if (const XmlAttribute* transaction = FindAttribute(node, "transaction_name"))
    {
        selector->SetTransactionName(AttributeText(transaction));
    }
    const XmlAttribute* copy = FindAttribute(node, "copy-text");
    const XmlAttribute* copied = FindAttribute(node, "copied-text");
    const XmlAttribute* paste = FindAttribute(node, "paste-text");
    // Must come before the icons are added, since AddIcon hands out mCopyText at once. If one of
    // the three texts is missing, all the labels stay empty.
    if (copy != nullptr && copied != nullptr && paste != nullptr)
    {
        selector->SetLabels(AttributeText(copy), AttributeText(copied), AttributeText(paste));
    }
    for (const XmlNode* child : iconNodes)
    {
        const XmlAttribute* title = FindAttribute(child, "name");
        if (title == nullptr)
        {
            // The builder's required-attribute text.
            shared.GetRequiredAttribute("name", child, nullptr, {});
        }
        const std::string iconName = AttributeText(title);
        DeclarativeUI::SmartComponent* component = shared.FindComponent(iconName);
        if (component == nullptr)
        {
            KESTAVO_THROW(std::string(kPrefix) + "Component " + iconName + " does not exist.");
        }
        auto* icon = dynamic_cast<CopyIcon*>(component);
        if (icon == nullptr)
        {
            KESTAVO_THROW(std::string(kPrefix) + "Component " + iconName + " is not an CopyIcon.");
        }
        selector->AddIcon(icon);
    }
    selector->SetResetToFirstIndex(ReadBoolAttribute("reset-to-first-index", node, nullptr, true,
                                                     shared.GetDoubleConstants()));
    return selector;
}

void CopySelector::AddIcon(CopyIcon* icon)
{
    mIcons.push_back(icon);
    icon->AddListener(this);
    icon->SetText(mCopyText);
}

void CopySelector::SetLabels(const std::string& copy, const std::string& copied,
                             const std::string& paste)
{
    mCopyText = copy;
    mCopiedText = copied;
    mPasteText = paste;
}

// Returns null when there is no generator or no preset manager, so callers test the result before
// use.
IUndoSystem* CopySelector::UndoSystem() const
{
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoManager() : nullptr;
}

void CopySelector::Blink(CopyIcon& icon)
{
    icon.ArmPulse(true);
    icon.StartPulse();
}

// Writes the selector parameter and then one flag per icon. Index 0 clears the selection: no loop
// position equals it, so every flag is written as 0.
void CopySelector::SelectIndex(uint64_t index)
{
    const size_t items = GetControllerChecked(0).GetItemCount();
    // Spreads the items evenly over 0 to 1: with 7 items, index 3 gives 3 / 6 = 0.5 and index 6
    // gives 1. A list of one item or none would divide by zero or wrap, hence the guard.
    const float selector =
        items > 1 ? static_cast<float>(index) / static_cast<float>(items - 1) : 0.0f;
    SetValue(mIds[0], selector, true);
    mSelectedIndex = index;
    // The test for index > 0 comes first because index - 1 is unsigned and would wrap for 0.
    const bool targeted = index > 0 && IsPasteTarget(index - 1);
    for (size_t i = 1; i <= mIcons.size() && i < mIds.size(); ++i)
    {
        bool on = i == index;
        // Only in paste mode does a click on a target icon select the whole target group; a copy
        // source is a single icon even if its target flag is set.
        if (mState == kStatePaste && targeted)
        {
            on = IsPasteTarget(i - 1);
        }
        SetValue(mIds[i], on ? 1.0f : 0.0f, true);
    }
}

void CopySelector::RefreshIcons()
{
    for (CopyIcon* icon : mIcons)
    {
        if (mState == kStateCopy)
        {
            icon->SetPasteMode(0);
            icon->SetText(mCopyText);
        }
        else
        {
            icon->SetPasteMode(1);
            // The sign is tested before the cast, as a negative index would turn into a huge
            // unsigned number.
            const bool copied =
                icon->GetIndex() >= 0 && static_cast<uint64_t>(icon->GetIndex()) == mSelectedIndex;
            icon->SetText(copied ? mCopiedText : mPasteText);
        }
        icon->repaint();
    }
}

void CopySelector::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent& /*event*/)
{
    auto* icon = dynamic_cast<CopyIcon*>(component);
    if (icon == nullptr || icon->GetIndex() < 0)
    {
        return;
    }
    // Runs while mState still has its value from before the click, so the click that picks the
    // source never spreads to the target group. It also precedes both signals, so their slots run
    // after the parameters have been written.
    SelectIndex(static_cast<uint64_t>(icon->GetIndex()));
    if (mState == kStateCopy)
    {
        mTrigCopy();
        mState = kStatePaste;
        if (mShowOnCopy)
        {
            for (CopyIcon* each : mIcons)
            {
                each->setVisible(true);
            }
        }
        Blink(*icon);
        RefreshIcons();
        return;
    }
    IUndoSystem* undo = UndoSystem();
    // A repeated paste joins the transaction this selector holds open: only "PasteDone" closes
    // it. A transaction someone else holds (or no history) is left alone.
    if (!mTransactionOpen && undo != nullptr && !undo->IsInTransaction())
    {
        std::string transaction = GetListenerName();
        if (!mTransactionName.empty())
        {
            transaction = mTransactionName;
            const size_t at = transaction.find('@');
            if (at != std::string::npos)
            {
                // Only the first '@' is replaced: "Paste to @" on the icon with index 3 becomes
                // "Paste to 3".
                transaction.replace(at, 1, std::to_string(icon->GetIndex()));
            }
        }
        mTransactionOpen = true;
        undo->BeginTransaction(transaction, true);
    }
    // Fired last, so that edits made by the slots fall inside the transaction. A slot may call
    // PasteDone directly, because mTransactionOpen is already set.
    mTrigPaste();
}

void CopySelector::PasteDone()
{
    IUndoSystem* undo = UndoSystem();
    // Ends only a transaction this selector began. The icons are reset below in either case, so
    // the row also leaves paste mode without an undo history.
    if (undo != nullptr && mTransactionOpen)
    {
        undo->EndTransaction(false);
        mTransactionOpen = false;
    }
    FinishPaste();
}

void CopySelector::FinishPaste()
{
    // Read before SelectIndex(0) below sets mSelectedIndex back to 0.
    const uint64_t selected = mSelectedIndex;
    // With no icon clicked since the last reset there is no destination to show.
    if (selected > 0)
    {
        const bool targeted = IsPasteTarget(selected - 1);
        for (size_t i = 1; i <= mIcons.size(); ++i)
        {
            CopyIcon& icon = *mIcons[i - 1];
            // Same rule as in SelectIndex. With targets on icons 2 and 4, a paste on 2 blinks
            // both, while a paste on 3 blinks only 3.
            const bool destination = targeted ? IsPasteTarget(i - 1) : i == selected;
            if (destination)
            {
                Blink(icon);
            }
            else if (mShowOnCopy && icon.GetState() != 3)
            {
                icon.setVisible(false);
            }
        }
    }
    // Has to change before RefreshIcons, which picks the labels and the paste mode from it.
    mState = kStateCopy;
    if (mResetToFirstIndex)
    {
        SelectIndex(0);
    }
    RefreshIcons();
}

void CopySelector::UpdateViewFromModel(int32_t id)
{
    const auto found = std::find(mIds.begin(), mIds.end(), id);
    if (found == mIds.end())
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mIds.begin());
    // Positions 0 to N are the parameters this selector writes itself, so their changes are
    // ignored here, as is anything beyond 2N.
    if (position <= mComponentCount || position > 2 * mComponentCount)
    {
        return;
    }
    // With 6 icons, position 7 maps to flag 0 and position 12 to flag 5. Any value above 0 counts
    // as set.
    mPasteTargets[position - mComponentCount - 1] = GetController(id).GetValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(DeclarativeUI::SmartComponent* /*component*/)
{
    // The row goes as a whole: forget every icon, so neither clicks nor the destructor reach one.
    mIcons.clear();
}
} // namespace Kestavo::JuceKestavoLib
