#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One range of the source's bytes and the parameter it goes to. */
struct DispatchDataBlock
{
    /** The target parameter; -1 for a skipped range. */
    int32_t mTarget = -1;
    /** Length in bytes (above 0). */
    int32_t mSize = 0;
};

/**
 * A "data_dispatcher" of the actions section: copies a source parameter to others when it
 * changes.
 *
 * Block mode (the element has "data_block" children): the source is a data parameter cut into
 * consecutive blocks; a 1-byte block goes to its target as byte / 255 (notified), a 4-byte block
 * as a little-endian float (not notified, and not at all when its check flag is set and the
 * target already holds it), any other size as those bytes. With
 * "build_data_when_children_changed" a change of a target rewrites the source from all targets,
 * the exact inverse of the dispatch. Forward mode (no child): the source goes to "forward_to";
 * a discrete target takes the source's item index shifted by "dest_offset", optionally only
 * while it is on item "if_dest_equals".
 *
 * Bound parameters: the source first, then every block target in block order. Writes made while
 * a dispatch or a rebuild runs do not re-enter it.
 * @thread message
 */
class DataDispatcher : public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::ISmartComponentListener
{
public:
    /** What the element says besides its parameters. */
    struct Settings
    {
        bool mBlockMode = false;
        std::vector<DispatchDataBlock> mBlocks;
        /** One per block in block mode; none in forward mode. */
        std::vector<uint8_t> mCheckFlags;
        /** -1: no condition. */
        float mIfDestEquals = -1.0f;
        float mDestOffset = 0.0f;
        bool mBuildDataWhenChildrenChanged = false;
    };

    DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t source, Settings settings);

    /** The factory entry; throws CException on bad XML (and the standard stof errors, with the
        texts "invalid stof argument" and "stof argument out of range"). */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Appends the blocks and check flags of the element's children, after the builder's array,
        replace and loop expansion. */
    static void GetDispatchDataBlocks(const XmlNode* node, DeclarativeUI::SShared& shared,
                                      std::vector<DispatchDataBlock>& blocks,
                                      std::vector<uint8_t>& checkFlags);

    void UpdateViewFromModel(int32_t id) override;

    /** Rewrites the source's data from the targets' current values (the id is not used). */
    void UpdateViewWhenChildrenChange(int32_t id);

    int32_t GetSource() const { return mSource; }

    const Settings& GetSettings() const { return mSettings; }

private:
    void DispatchBlocks();
    void Forward();

    int32_t mSource = -1;
    Settings mSettings;
    bool mBusy = false;
};
} // namespace Kestavo::JuceKestavoLib
