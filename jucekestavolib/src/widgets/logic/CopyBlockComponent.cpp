/*
 * A button that opens a menu of the other blocks when pressed and announces a copy of its own
 * block into the chosen one. Create builds it from XML, FillCopyMenu numbers the entries so that
 * PerformCopy can turn an item id back into a block, and Destination translates that choice
 * through the block order held by an optional data parameter. The copying is left to whatever is
 * connected to PerformCopyPaste, and runs inside an undo transaction spanning the signals. Block
 * numbers count from one in attributes and menus, but from zero in the slot order and the emitted
 * signal.
 */
#include "widgets/logic/CopyBlockComponent.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// A menu of more entries than this is no menu a user can read; it also bounds the work of a
// press whatever "nb-blocks" says.
constexpr int32_t kMaxBlocks = 4096;

// Ends the transaction the copy began, on every way out.
class TransactionScope
{
public:
    // Takes part only if there is an undo system with no transaction open. Inside an outer
    // transaction the copy joins that one, and ending it is left to whoever began it.
    TransactionScope(IUndoSystem* undo, const std::string& label)
        : mUndo(undo != nullptr && !undo->IsInTransaction() ? undo : nullptr)
    {
        if (mUndo != nullptr)
        {
            mUndo->BeginTransaction(label, false);
        }
    }

    ~TransactionScope()
    {
        if (mUndo != nullptr)
        {
            // Not merging: the user's next change starts a step of its own.
            mUndo->EndTransaction(false);
        }
    }

    // A copy would end the same transaction a second time.
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

private:
    // Null when this scope began nothing; the destructor relies on that.
    IUndoSystem* mUndo;
};
} // namespace

// Throws on a configuration that cannot work, so a constructed button has index names for every
// block or none, and a bound parameter is a data one. A paramId of -1 means unbound, and the
// controller base then gets an empty list.
CopyBlockComponent::CopyBlockComponent(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       int32_t paramId, const std::string& blockName, int32_t index,
                                       int32_t nbBlocks, bool useLetters, IPresetManager* presets,
                                       const std::vector<std::string>& indexNames)
    : Button(name, true)
    , IViewControlled(generator, paramId == -1 ? std::vector<int32_t>{} : std::vector{paramId},
                      this)
    , mBlockName(blockName)
    , mIndex(index)
    , mNbBlocks(nbBlocks)
    , mUseLetters(useLetters)
    , mIndexNames(indexNames)
    , mHasIndexNames(!indexNames.empty())
    , mPresetManager(presets)
    , mParamId(paramId)
{
    // Comes before the loop, so an oversized count is refused before any list is filled.
    if (mNbBlocks > kMaxBlocks)
    {
        KESTAVO_THROW("CopyBlockComponent: nb-blocks " + std::to_string(mNbBlocks) +
                      " is more than " + std::to_string(kMaxBlocks));
    }
    // Starts with the identity order, slot i holding block i. A negative count is treated as zero
    // here and wherever the count becomes a size.
    for (int32_t i = 0; i < std::max(mNbBlocks, 0); ++i)
    {
        mSlotOrder.push_back(static_cast<uint8_t>(i));
    }
    if (mHasIndexNames && mIndexNames.size() != static_cast<size_t>(std::max(mNbBlocks, 0)))
    {
        KESTAVO_THROW(std::string("CopyBlockComponent: index names must contain as many indexes as "
                                  "the number of blocks"));
    }
    if (IsBound())
    {
        DeclarativeUI::IParameterController& controller = GetController(mParamId);
        if (!controller.IsData())
        {
            KESTAVO_THROW(std::string("CopyBlockComponent: parameter should be a data."));
        }
        // Only longer data is refused. Shorter data is accepted, but Destination does not treat it
        // as an order and uses the chosen block.
        if (controller.GetDataLength() > mNbBlocks)
        {
            KESTAVO_THROW("CopyBlockComponent: parameter data size > number of slot. Should be " +
                          std::to_string(mNbBlocks) + " bytes.");
        }
    }
    RegisterSlot<void(int)>("SetIndex", [this](int value) { SetIndex(value); });
    RegisterSignal("PerformCopyPaste", &mPerformCopyPaste);
    RegisterSignal("CopyItemClickedVoid", &mCopyItemClickedVoid);
}

// Reads the attributes, constructs the button, then applies what needs an existing object: the
// parameter attributes, the menu texts and the toggle attributes. The limits on the block count
// and the index names are checked by the constructor, while the menu texts are checked here.
std::unique_ptr<CopyBlockComponent> CopyBlockComponent::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared,
                                                               IPresetManager* presets)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    DeclarativeUI::ParamAttributes params;
    int32_t paramId = -1;
    // Without a "param" attribute on the node or its style, paramId stays -1 and the button works
    // unbound.
    if (GetAttributeFromNodeOrStyle("param", node, style) != nullptr)
    {
        params = DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        paramId = DeclarativeUI::ControlledParamId(params);
    }
    const int32_t index = ReadRequiredNumberAttribute<int32_t>(
        "index", node, style, "", std::numeric_limits<int32_t>::max(), &constants);
    const int32_t nbBlocks = ReadRequiredNumberAttribute<int32_t>(
        "nb-blocks", node, style, "", std::numeric_limits<int32_t>::max(), &constants);
    const std::string blockName = shared.GetRequiredAttribute("block-name", node, style, "");
    const bool useLetters = ReadBoolAttribute("use-letters", node, style, false, constants);
    std::vector<std::string> indexNames;
    // Looked up on the node alone, not in the style, and split at commas; the menu texts further
    // down are split at semicolons after constants are substituted.
    if (const XmlAttribute* names = FindAttribute(node, "index-names"))
    {
        indexNames = SplitString(AttributeText(names), ",");
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<CopyBlockComponent>(
        name, shared.GetParameterControllerGenerator(), paramId, blockName, index, nbBlocks,
        useLetters, presets, indexNames);
    if (paramId != -1)
    {
        DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *button, false);
    }
    if (const XmlAttribute* items = FindAttribute(node, "menu-item-names"))
    {
        const std::vector<std::string> texts =
            SplitString(shared.SubstituteConstants(AttributeText(items)), ";");
        // One text per block is required, including the button's own block, because FillCopyMenu
        // picks texts by block number. An empty list is allowed and leaves the generated texts in
        // use.
        if (!texts.empty() && texts.size() != static_cast<size_t>(std::max(nbBlocks, 0)))
        {
            throw CException("The number of item names (" + std::to_string(texts.size()) +
                                 ") must be the same than the number of block (" +
                                 std::to_string(nbBlocks) + ")",
                             "Kestavo::JuceKestavoLib::CopyBlockComponent::Create", __LINE__);
        }
        if (!texts.empty())
        {
            button->mMenuItemNames = texts;
        }
    }
    button->SetToggleAttributes(toggle);
    return button;
}

// Takes a number counted from one. Explicit names win over letters, and letters over digits: with
// letters, 1 gives "A", 26 gives "Z" and 27 gives "0". A number beyond the explicit names gives an
// empty string.
std::string CopyBlockComponent::GetIndexName(int32_t block) const
{
    if (mHasIndexNames)
    {
        return block >= 1 && static_cast<size_t>(block) <= mIndexNames.size()
                   ? mIndexNames[static_cast<size_t>(block - 1)]
                   : std::string();
    }
    if (mUseLetters)
    {
        return block >= 1 && block <= 26 ? std::string(1, static_cast<char>('A' + block - 1))
                                         : std::string("0");
    }
    return std::to_string(block);
}

// The button's own block is left out but its item id stays reserved, so an id converts to a block
// by subtraction alone. With 4 blocks, index 2 and a first id of 1, the ids are 1, 3 and 4.
void CopyBlockComponent::FillCopyMenu(juce::PopupMenu& menu, int32_t firstItemId,
                                      const std::string& prefix)
{
    for (int32_t i = 1; i <= mNbBlocks; ++i)
    {
        if (i == mIndex)
        {
            continue;
        }
        // The size is tested for each entry because the SetMenuItemNames slot accepts a list of
        // any length; blocks past its end get the generated text. The prefix is not put before a
        // custom text.
        const std::string text =
            !mMenuItemNames.empty() && static_cast<size_t>(i) <= mMenuItemNames.size()
                ? mMenuItemNames[static_cast<size_t>(i - 1)]
                : prefix + mBlockName + " " + GetIndexName(i);
        menu.addItem(firstItemId + i - 1, ToJuceString(text), true, false);
    }
}

// Returns the zero-based block to copy into. itemId is the menu position counted from one and
// chosen the same position counted from zero, which is also the answer whenever no usable order
// exists.
int32_t CopyBlockComponent::Destination(int32_t itemId, int32_t chosen) const
{
    if (!IsBound())
    {
        return chosen;
    }
    // Bytes that do not name every block exactly once cannot be an order: the chosen block then.
    std::vector<bool> seen(static_cast<size_t>(std::max(mNbBlocks, 0)), false);
    // The length must match first; after that, a value out of range or seen twice disproves the
    // order. Since the lengths are equal, no repeats also means no gaps.
    bool permutation = mSlotOrder.size() == seen.size();
    for (const uint8_t block : mSlotOrder)
    {
        if (!permutation || block >= seen.size() || seen[block])
        {
            permutation = false;
            break;
        }
        seen[block] = true;
    }
    if (!permutation || mIndex < 1 || mIndex > mNbBlocks)
    {
        return chosen;
    }
    // The reduced list lacks the button's own slot, so positions after it move down by one. With
    // order 2, 0, 3, 1 and index 2, the reduced list is 2, 3, 1; item 3 gives position 3 - 2 = 1
    // and so block 3, the one in the third slot.
    const int32_t position = mIndex < itemId ? itemId - 2 : itemId - 1;
    std::vector<uint8_t> reduced;
    for (size_t i = 0; i < mSlotOrder.size(); ++i)
    {
        if (static_cast<int32_t>(i) != mIndex - 1)
        {
            reduced.push_back(mSlotOrder[i]);
        }
    }
    return position >= 0 && static_cast<size_t>(position) < reduced.size()
               ? reduced[static_cast<size_t>(position)]
               : chosen;
}

// Ids outside the menu's range do nothing. That includes the 0 a dismissed menu returns, as
// mouseDown numbers its items from 1.
void CopyBlockComponent::PerformCopy(int32_t itemId, int32_t firstItemId)
{
    // The sum is made in 64 bits so that a large first id cannot overflow it.
    if (itemId < firstItemId ||
        static_cast<int64_t>(itemId) >= static_cast<int64_t>(firstItemId) + std::max(mNbBlocks, 0))
    {
        return;
    }
    const int32_t chosen = itemId - firstItemId;
    // The label names the slot the user picked, not the block Destination finds behind it.
    const std::string label = "Copy " + mBlockName + " " + GetIndexName(mIndex) + " into " +
                              mBlockName + " " + GetIndexName(chosen + 1);
    // Must be a named local: it has to live until both signals have been emitted, so that changes
    // made by their receivers fall into one undo step.
    const TransactionScope transaction(
        mPresetManager != nullptr ? mPresetManager->GetUndoManager() : nullptr, label);
    Signals::Emit(&mPerformCopyPaste, mIndex - 1, Destination(chosen + 1, chosen));
    Signals::Emit(&mCopyItemClickedVoid);
}

// Runs the menu and the copy within the press. Either can end with this button deleted, so the
// checker is asked after each step before a member is touched again.
void CopyBlockComponent::mouseDown(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    Button::mouseDown(event);
    // Asked in this order because Reacts is a member call and needs a living button.
    if (checker.shouldBailOut() || !Reacts())
    {
        return;
    }
    juce::PopupMenu menu;
    FillCopyMenu(menu, 1, "Copy to ");
    menu.setLookAndFeel(&getLookAndFeel());
    const int result = menu.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
    if (checker.shouldBailOut())
    {
        return;
    }
    try
    {
        // Exceptions from receivers are logged here so that they do not escape into the event
        // dispatch, and so that the release and exit below still follow.
        PerformCopy(result, 1);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[CopyBlockComponent] ", getName().toStdString(),
                  ": copy failed: ", error.what());
    }
    if (checker.shouldBailOut())
    {
        return;
    }
    // The menu took the mouse: the release and the exit never reach the button otherwise.
    mouseUp(event);
    if (!checker.shouldBailOut())
    {
        mouseExit(event);
    }
}

// Puts a bound button back to the identity order, so that an order counts only once
// UpdateViewFromModel delivers it afterwards.
void CopyBlockComponent::UpdateAfterChildrenLoading()
{
    if (IsBound())
    {
        mSlotOrder.clear();
        for (int32_t i = 0; i < std::max(mNbBlocks, 0); ++i)
        {
            mSlotOrder.push_back(static_cast<uint8_t>(i));
        }
    }
    Button::UpdateAfterChildrenLoading();
}

// Copies the parameter's bytes unchecked, because Destination tests them at each use. Null data
// gives an empty order, and the chosen block is then used as it is.
void CopyBlockComponent::UpdateViewFromModel(int32_t id)
{
    if (!IsBound() || id != mParamId)
    {
        return;
    }
    size_t size = 0;
    const uint8_t* data = GetController(mParamId).GetData(size);
    mSlotOrder.assign(data, data + (data != nullptr ? size : 0));
}

// Registers the menu text slot only when it is asked for by name; other names go to the base
// class. Each call of the slot replaces the whole list, with no check against the number of
// blocks.
bool CopyBlockComponent::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetMenuItemNames")
    {
        RegisterSlot<void(const std::string&)>("SetMenuItemNames", [this](const std::string& text)
                                               { mMenuItemNames = SplitString(text, ";"); });
        return true;
    }
    return Button::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
