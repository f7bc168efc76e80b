#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The block copy button ("copyblockcomp"): stands for the current block ("index", from 1) among
 * "nb-blocks"; a press opens a menu of the other blocks, and the chosen one is asked for through
 * "PerformCopyPaste"(current, chosen; both from 0), then "CopyItemClickedVoid", inside one undo
 * transaction "Copy <block> <index> into <block> <index>" unless one is already open. Bound to a
 * data parameter, the chosen menu position is mapped through the parameter's bytes (a block
 * order). Otherwise it is a Button.
 * @thread message
 */
class CopyBlockComponent : public Button, public DeclarativeUI::IViewControlled
{
public:
    /** Throws CException for index names that do not number nb-blocks, and for a bound
        parameter that is no data or holds more bytes than nb-blocks. */
    CopyBlockComponent(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                       const std::string& blockName, int32_t index, int32_t nbBlocks,
                       bool useLetters, IPresetManager* presets,
                       const std::vector<std::string>& indexNames);

    /** presets (not owned, may be null) gives the undo history. Throws CException. */
    static std::unique_ptr<CopyBlockComponent> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared,
                                                      IPresetManager* presets);

    /** One entry per block but the current one: item id firstItemId + i - 1 for block i. */
    void FillCopyMenu(juce::PopupMenu& menu, int32_t firstItemId, const std::string& prefix);

    /** The copy of a menu result; a result outside the menu's ids does nothing. */
    void PerformCopy(int32_t itemId, int32_t firstItemId);

    /** The name of block i (from 1). */
    std::string GetIndexName(int32_t block) const;

    void SetIndex(int32_t index) { mIndex = index; }

    int32_t GetIndex() const { return mIndex; }

    void SetMenuItemNames(const std::vector<std::string>& names) { mMenuItemNames = names; }

    const std::vector<uint8_t>& GetSlotOrder() const { return mSlotOrder; }

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t id) override;
    bool CreateSlotOnDemand(const std::string& name) override;

private:
    bool IsBound() const { return mParamId != -1; }

    int32_t Destination(int32_t itemId, int32_t chosen) const;

    std::string mBlockName;
    std::vector<std::string> mMenuItemNames;
    int32_t mIndex;
    int32_t mNbBlocks;
    std::vector<uint8_t> mSlotOrder;
    boost::signals2::signal<void(int, int)> mPerformCopyPaste;
    boost::signals2::signal<void()> mCopyItemClickedVoid;
    bool mUseLetters;
    std::vector<std::string> mIndexNames;
    bool mHasIndexNames;
    IPresetManager* mPresetManager;
    int32_t mParamId;
};
} // namespace Kestavo::JuceKestavoLib
