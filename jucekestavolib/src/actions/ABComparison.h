#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IUndoSystem;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An "abcomparison" of the actions section: two whole sound states, A (what the parameters hold
 * now) and B (a stored second one). "SwitchStates" exchanges them by setting the parameters;
 * "DuplicateState" copies A into B. Both are undo steps ("Switch A / B", "Duplicate A / B"). The
 * AB view parameter only tells the GUI which state is on show and belongs to neither.
 *
 * Bound, in this order: the existing host ids 0 .. "LastVSTParam" and internal ids 0x80000000 ..
 * "LastInternalParam" that a preset load sets and that are not the bypass switch, then "ABView".
 * Data values are kept in buffers of kDataSize bytes, each with the length of the value it holds
 * (values of one parameter may differ in length between A and B); a longer value is left out of
 * both operations. @thread message
 */
class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr size_t kDataSize = 5120;
    static constexpr uint32_t kFirstInternalId = 0x80000000u;

    /** ids: the state's parameters, then the AB view parameter last. */
    ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids);
    /** The undo steps recorded so far do nothing from now on. */
    ~ABComparison() override;

    /** Throws CException "[AB Comparison] last VST, last Internal, AB View, and preset loading
        params must be defined." without one of the three titles. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The state's parameters of the two ranges, ascending, then abView: what Create binds. */
    static std::vector<int32_t>
    ControlledIds(DeclarativeUI::IParameterControllerGenerator& generator, uint32_t lastHost,
                  uint32_t lastInternal, int32_t abView);

    void SwitchStates();
    void DuplicateState();

    void UpdateViewFromModel(int32_t id) override;
    void onAllGUILoaded() override;

    const std::map<uint32_t, float>& GetValuesA() const { return mValuesA; }

    const std::map<uint32_t, float>& GetValuesB() const { return mValuesB; }

    /** The stored B bytes of a data parameter, kDataSize long; empty for another id. */
    std::vector<uint8_t> GetDataB(uint32_t id) const;

    /** How many of those bytes the stored B value holds; 0 for another id. */
    size_t GetDataBLength(uint32_t id) const;

    int32_t GetABViewParamId() const { return mABViewParamId; }

private:
    /** One data value: its bytes (the rest zero) and its length, 0 .. kDataSize. */
    struct Buffer
    {
        std::array<uint8_t, kDataSize> mBytes{};
        size_t mLength = 0;

        void Assign(const uint8_t* bytes, size_t length);
    };

    using DataMap = std::map<uint32_t, std::unique_ptr<Buffer>>;

    IUndoSystem* UndoSystem() const;
    /** The parameter's current data length; -1 (logged once) when it exceeds kDataSize. */
    int32_t CurrentDataLength(uint32_t id);

    std::map<uint32_t, float> mValuesA;
    std::map<uint32_t, float> mValuesB;
    DataMap mDataScratch;
    DataMap mDataB;
    DataMap mDataCurrent;
    bool mSwitching = false;
    int32_t mABViewParamId = -1;
    std::set<uint32_t> mReportedTooLong;
    /** What the recorded undo steps reach the object through: the history outlives a rebuilt
        GUI, and a step of a destroyed comparison must not run. */
    std::shared_ptr<ABComparison*> mSelf;
    boost::signals2::signal<void(int)> mStartSwitchingStates;
};
} // namespace Kestavo::JuceKestavoLib
