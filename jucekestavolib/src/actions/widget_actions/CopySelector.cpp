/*
 * Turns clicks on a row of icons into parameter writes, two signals and an undo transaction.
 * Create checks the layout and registers the selector as listener on its icons; from then on a
 * click goes through SelectIndex to a signal, and PasteDone leads to FinishPaste. The state and
 * the selected index are shared by these steps, so their order matters: what SelectIndex writes
 * depends on the state at that moment, and RefreshIcons shows whatever the two hold. Paste targets
 * come the other way, from the model through UpdateViewFromModel.
 */
#include "actions/widget_actions/CopySelector.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/CopyIcon.h"

#include <charconv>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A decimal integer attribute of the node itself; the default when absent or not a number. */
int64_t ReadDecimal(const XmlNode* node, const char* name, int64_t absent)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    if (attribute == nullptr)
    {
        return absent;
    }
    const std::string text = AttributeText(attribute);
    int64_t value = absent;
    // Parsing stops at the first character that is not a digit, so "6px" gives 6. Text that does
    // not start with a number, or one too large for 64 bits, gives the default.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : absent;
}
} // namespace

// The count sizes the paste-target flags here, so it has to be in range beforehand. The flags
// start false and change only when the model reports the parameters behind them.
CopySelector::CopySelector(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids, uint64_t count, bool showOnCopy)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mName(name)
    , mIds(ids)
    , mCount(count)
    , mPasteTargets(static_cast<size_t>(count), false)
    , mShowOnCopy(showOnCopy)
{
    RegisterSlot<void()>("PasteDone", [this] { PasteDone(); });
    RegisterSignal("TrigCopy", &mTrigCopy);
    RegisterSignal("TrigPaste", &mTrigPaste);
}

// The icons know this object as a listener but are not owned by it, so it takes itself off those
// still in the list.
CopySelector::~CopySelector()
{
    for (CopyIcon* icon : mIcons)
    {
        icon->RemoveListener(this);
    }
}

std::unique_ptr<CopySelector> CopySelector::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int64_t count = ReadDecimal(node, "nb-components", 6);
    const bool showOnCopy = ReadDecimal(node, "show-on-copy", 0) == 1;
    // Checked while still signed and before construction: -1 cast to unsigned would ask for an
    // enormous flag vector.
    if (count < 0 || count > 4096)
    {
        KESTAVO_THROW("[Copy Selector] " + name + ": nb-components " + std::to_string(count) +
                      " out of range");
    }
    auto selector =
        std::make_unique<CopySelector>(name, shared.GetParameterControllerGenerator(), params.mIds,
                                       static_cast<uint64_t>(count), showOnCopy);
    if (const XmlAttribute* transaction = node->first_attribute("transaction_name"))
    {
        selector->mTransactionName = AttributeText(transaction);
    }
    const XmlAttribute* copy = node->first_attribute("copy-text");
    const XmlAttribute* copied = node->first_attribute("copied-text");
    const XmlAttribute* paste = node->first_attribute("paste-text");
    // The labels are taken only as a set. If one of the three is absent, all stay empty.
    if (copy != nullptr && copied != nullptr && paste != nullptr)
    {
        selector->mCopyText = AttributeText(copy);
        selector->mCopiedText = AttributeText(copied);
        selector->mPasteText = AttributeText(paste);
    }
    // The order of the children gives the icon numbers, counted from 1. The labels have to be read
    // before this loop because each icon receives the copy label as it is added.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element ||
            std::string(child->name(), child->name_size()) != "component")
        {
            continue;
        }
        const std::string componentName =
            ReadRequiredAttribute("name", child, nullptr, "[Copy Selector] " + name);
        DeclarativeUI::SmartComponent* component = shared.FindComponent(componentName);
        if (component == nullptr)
        {
            KESTAVO_THROW("[Copy Selector] Component " + componentName + " does not exist.");
        }
        auto* icon = dynamic_cast<CopyIcon*>(component);
        if (icon == nullptr)
        {
            KESTAVO_THROW("[Copy Selector] Component " + componentName + " is not an CopyIcon.");
        }
        selector->mIcons.push_back(icon);
        icon->AddListener(selector.get());
        icon->SetText(selector->mCopyText);
    }
    // The layout must hold the selector, one flag per icon and, when given, N paste targets;
    // an index past the list would name no controller.
    const size_t icons = selector->mIcons.size();
    const size_t parameters = params.mIds.size();
    // With 6 icons, 7 parameters are enough for the selector and the flags, and 13 or more also
    // hold the targets. 8 to 12 are refused, since the target block would be incomplete.
    const bool flagsFit = parameters >= 1 + icons;
    const bool targetsFit =
        parameters <= 1 + icons || parameters >= 2 * static_cast<size_t>(count) + 1;
    if (!flagsFit || !targetsFit || icons != static_cast<size_t>(count))
    {
        // Throwing destroys the selector, whose destructor takes it off the icons it has already
        // registered with.
        KESTAVO_THROW("[Copy Selector] " + name + ": " + std::to_string(parameters) +
                      " parameters for " + std::to_string(icons) + " icons");
    }
    selector->mResetToFirstIndex =
        ReadBoolAttribute("reset-to-first-index", node, nullptr, true, shared.GetDoubleConstants());
    return selector;
}

void CopySelector::SetEntry(size_t entry, float value)
{
    if (entry < mIds.size())
    {
        SetValue(mIds[entry], value, true);
    }
}

bool CopySelector::IsPasteTarget(uint64_t k) const
{
    // k counts from 1. Testing for 0 first keeps k - 1 from wrapping around.
    return k >= 1 && k <= mPasteTargets.size() && mPasteTargets[static_cast<size_t>(k - 1)];
}

// Publishes the choice as a normalised value: with 7 items, icon 3 gives 3 / 6 = 0.5. Without
// parameters there is no controller to ask, hence the early return. For k = 0 every icon flag is
// written as 0.
void CopySelector::SelectIndex(uint64_t k)
{
    if (mIds.empty())
    {
        return;
    }
    const size_t items = GetControllerChecked(0).GetItemCount();
    const float selector = items > 1 ? static_cast<float>(k) / static_cast<float>(items - 1) : 0.0f;
    SetEntry(0, selector);
    mSelectedIndex = k;
    // Only in paste state does choosing a target light up all targets. A caller that changes the
    // state therefore has to do so before coming here.
    const bool targets = mState == kPasteState && IsPasteTarget(k);
    for (size_t i = 1; i <= mIcons.size(); ++i)
    {
        const bool on = targets ? IsPasteTarget(i) : i == k;
        SetEntry(i, on ? 1.0f : 0.0f);
    }
}

void CopySelector::RefreshIcons()
{
    for (size_t i = 0; i < mIcons.size(); ++i)
    {
        CopyIcon& icon = *mIcons[i];
        if (mState == kCopyState)
        {
            icon.SetPasteMode(0);
            icon.SetText(mCopyText);
        }
        else
        {
            icon.SetPasteMode(1);
            icon.SetText(i + 1 == mSelectedIndex ? mCopiedText : mPasteText);
        }
        icon.repaint();
    }
}

void CopySelector::Blink(CopyIcon& icon)
{
    icon.ArmPulse(true);
    icon.StartPulse();
}

// Gives null as soon as one link of the chain is absent. Callers then copy and paste without a
// transaction.
IUndoSystem* CopySelector::FindUndoSystem() const
{
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoManager() : nullptr;
}

void CopySelector::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                           const juce::MouseEvent&)
{
    const auto found = std::find(mIcons.begin(), mIcons.end(), component);
    if (found == mIcons.end())
    {
        return;
    }
    const auto k = static_cast<uint64_t>(found - mIcons.begin()) + 1;
    // The selection is written before either signal goes out, so whoever handles the signal
    // already finds the clicked icon in the parameters.
    SelectIndex(k);
    if (mState == kCopyState)
    {
        mTrigCopy();
        mState = kPasteState;
        // Brings back the icons that FinishPaste hid after an earlier paste, so that a destination
        // can be picked.
        if (mShowOnCopy)
        {
            for (CopyIcon* icon : mIcons)
            {
                icon->setVisible(true);
            }
        }
        Blink(**found);
        RefreshIcons();
        return;
    }
    IUndoSystem* undo = FindUndoSystem();
    if (mTransactionOpen || undo == nullptr || undo->IsInTransaction())
    {
        mTransactionOpen = false;
    }
    else
    {
        // Marks a transaction begun here. PasteDone ends one only when this is set, so a
        // transaction that was already running elsewhere is left to its owner.
        mTransactionOpen = true;
        std::string name = mName;
        if (!mTransactionName.empty())
        {
            name = mTransactionName;
            // The first '@' stands for the icon number: "Paste to @" becomes "Paste to 3" for the
            // third icon.
            const size_t at = name.find('@');
            if (at != std::string::npos)
            {
                name.replace(at, 1, std::to_string(k));
            }
        }
        undo->BeginTransaction(name, true);
    }
    // Comes last because a handler may call PasteDone from inside the signal, and that needs the
    // selection and the transaction flag in place. The state stays on paste until then.
    mTrigPaste();
}

// The transaction ends before FinishPaste, so the parameter writes that reset the selection fall
// outside it.
void CopySelector::PasteDone()
{
    IUndoSystem* undo = FindUndoSystem();
    if (undo != nullptr && mTransactionOpen)
    {
        undo->EndTransaction(false);
        mTransactionOpen = false;
    }
    FinishPaste();
}

void CopySelector::FinishPaste()
{
    const uint64_t k = mSelectedIndex;
    const auto hideOthers = [this](size_t i)
    {
        // Icons are hidden only with show-on-copy, and one whose state is 3 stays visible.
        if (mShowOnCopy && mIcons[i]->GetState() != 3)
        {
            mIcons[i]->setVisible(false);
        }
    };
    // If icons 2 and 4 are targets and 2 was chosen, both blink. If 3 was chosen, it blinks alone
    // although targets exist.
    if (IsPasteTarget(k))
    {
        for (size_t i = 0; i < mIcons.size(); ++i)
        {
            if (IsPasteTarget(i + 1))
            {
                Blink(*mIcons[i]);
            }
            else
            {
                hideOthers(i);
            }
        }
    }
    else
    {
        if (k >= 1 && k <= mIcons.size())
        {
            Blink(*mIcons[static_cast<size_t>(k - 1)]);
        }
        for (size_t i = 0; i < mIcons.size(); ++i)
        {
            if (i + 1 != k)
            {
                hideOthers(i);
            }
        }
    }
    // Set before SelectIndex and RefreshIcons, since both read the state; otherwise the icons
    // would keep their paste labels.
    mState = kCopyState;
    if (mResetToFirstIndex)
    {
        SelectIndex(0);
    }
    RefreshIcons();
}

// Takes in only the target flags. With a count of 6 they sit at positions 7 to 12, so position 9
// sets flag 2, which is icon 3. The positions before them are the ones this class writes itself
// and are ignored.
void CopySelector::UpdateViewFromModel(int32_t id)
{
    const auto found = std::find(mIds.begin(), mIds.end(), id);
    if (found == mIds.end())
    {
        return;
    }
    const auto p = static_cast<uint64_t>(found - mIds.begin());
    if (p <= mCount || p - mCount - 1 >= mPasteTargets.size())
    {
        return;
    }
    mPasteTargets[static_cast<size_t>(p - mCount - 1)] =
        GetControllerChecked(static_cast<size_t>(p)).GetValue() > 0.0f;
}

void CopySelector::onSmartComponentDeleted(DeclarativeUI::SmartComponent*)
{
    // Drops the whole list whichever component goes. A later click finds no match and is ignored.
    mIcons.clear();
}
} // namespace Kestavo::JuceKestavoLib
