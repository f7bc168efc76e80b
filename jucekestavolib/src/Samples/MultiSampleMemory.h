#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/builder/ISampleMemory.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "SndfileWrapper.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

class MessagePopup;

/** The audio of one slot: channels 0 for an empty slot, 1 mono, 2 stereo (mData[1] empty for
    mono). */
struct SampleRecord
{
    int32_t mChannels = 0;
    float mSampleRate = 44100.0f;
    int64_t mFrames = 0;
    std::array<std::vector<float>, 2> mData;
};

/**
 * "multi_sample_memory": a non-visual shared component that keeps in memory the audio of the
 * sample files a set of data parameters names, one slot per parameter titled "sample-path-1",
 * "sample-path-2", ... (in that order among the node's "multiple_params"). A path change reads
 * the file through SndfileWrapper (at most "max-duration" ms, and never more than the binding's
 * frame cap), tells the slot's listeners and emits "HasSampleInSlot" (int slot, int 0 or 1).
 * Load failures keep the slot's previous record and show their text in the "MessagePopup"
 * found below the owner. @thread message (listeners read the records from the GL pass, which
 * holds the message-manager lock)
 */
class MultiSampleMemory : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::ISampleMemory
{
public:
    static constexpr std::string_view kSlotPrefix = "sample-path-";
    static constexpr uint64_t kDefaultMaxDurationMs = 60000;
    static constexpr uint64_t kMinDurationMs = 1;
    /** IMessagePopup's "Error" kind. */
    static constexpr int32_t kErrorPopupType = 4;

    /** A widget that shows slots: registers with a memory for one slot, or -1 for all. */
    class Listener
    {
    public:
        Listener(int64_t index, MultiSampleMemory* memory);
        /** Unregisters from the memory when it still has one. */
        virtual ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        /** The slot's record was loaded or cleared. */
        virtual void OnSampleChanged(int64_t slot) = 0;

        /** The memory is going away; it then forgets it (memory null). */
        virtual void OnMemoryDeleted() {}

        int64_t GetListenIndex() const { return mIndex; }

        MultiSampleMemory* GetMemory() const { return mMemory; }

    protected:
        int64_t mIndex;
        MultiSampleMemory* mMemory;

        friend class MultiSampleMemory;
    };

    /** What the slot scan found: the slot parameter ids in slot order, and "selected-slot". */
    struct SlotScan
    {
        std::vector<int32_t> mSlotIds;
        int32_t mSelectedSlotId = -1;
    };

    /** The titles' slots: "sample-path-N" for N = 1, 2, ... in that order; the first occurrence
        of a repeated title wins. */
    static SlotScan ScanSlots(const std::vector<std::string>& titles,
                              const std::vector<int32_t>& ids);

    /** The shared-component maker: the node's attributes and parameters; throws CException. */
    static std::shared_ptr<MultiSampleMemory> Create(const XmlNode* node,
                                                     DeclarativeUI::SShared& shared,
                                                     DeclarativeUI::SmartComponent* owner);

    MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& allIds, std::string name, int32_t memoryIndex,
                      uint64_t maxDurationMs, std::vector<int32_t> slotIds,
                      DeclarativeUI::SmartComponent* owner);
    ~MultiSampleMemory() override;

    // ISampleMemory
    int32_t GetMemoryIndex() const override { return mMemoryIndex; }

    std::string GetMemoryName() const override { return mName; }

    DeclarativeUI::Signals* GetMemorySignals() override { return this; }

    void UpdateViewFromModel(int32_t id) override;

    /** The slot's record; null out of range. */
    virtual const SampleRecord* GetSample(int64_t slot) const;
    /** In range and without channels; false out of range. */
    virtual bool IsSlotEmpty(int64_t slot) const;
    /** The last path value seen for the slot; empty out of range. */
    virtual std::string_view GetSamplePath(int64_t slot) const;
    /** Loads the file into the slot; a failure keeps the record and shows its error. */
    virtual bool LoadSlot(int64_t slot, const std::string& path);
    /** An empty record in the slot; false out of range. */
    virtual bool ClearSlot(int64_t slot);
    /** One file into record; on failure error holds the text shown to the user. */
    virtual bool LoadSampleFile(const std::string& path, SampleRecord& record, std::string& error);

    virtual SampleRecord MakeEmptySample() const { return {}; }

    /** index < slot count: that slot's set; -1: every set; others ignored. */
    void AddListener(Listener* listener, int64_t index);
    void RemoveListener(Listener* listener, int64_t index);

    size_t GetSlotCount() const { return mSlotIds.size(); }

    const std::vector<int32_t>& GetSlotIds() const { return mSlotIds; }

    uint64_t GetMaxDurationMs() const { return mMaxDurationMs; }

    /** The listeners of a slot (what a test reads); empty out of range. */
    size_t GetListenerCount(int64_t slot) const;

protected:
    /** The slot of a slot parameter id; -1 when the id is no slot's. */
    int64_t SlotOf(int32_t id) const;
    /** The slot parameter's text, up to its first zero byte. */
    std::string ReadPathValue(int32_t id);
    /** OnSampleChanged on the slot's listeners whose index is the slot or -1. */
    void NotifySampleChanged(int64_t slot);
    void ShowError(const std::string& error);

    std::vector<SampleRecord> mRecords;
    std::vector<std::string> mPaths;

private:
    std::string mName;
    int32_t mMemoryIndex;
    uint64_t mMaxDurationMs;
    std::vector<int32_t> mSlotIds;
    std::vector<std::set<Listener*>> mListeners;
    SndfileWrapper mFile;
    DeclarativeUI::SmartComponent* mOwner;
    MessagePopup* mPopup = nullptr;
    boost::signals2::signal<void(int, int)> mHasSampleInSlot;
};

/**
 * "swappable_sample_memory": only the slot that the "selected-slot" parameter's plain value
 * picks holds audio; a swap frees the old slot's audio and loads the new slot's stored path.
 * @thread message
 */
class SwappableSampleMemory : public MultiSampleMemory
{
public:
    static std::shared_ptr<SwappableSampleMemory> Create(const XmlNode* node,
                                                         DeclarativeUI::SShared& shared,
                                                         DeclarativeUI::SmartComponent* owner);

    SwappableSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& allIds, std::string name, int32_t memoryIndex,
                          uint64_t maxDurationMs, std::vector<int32_t> slotIds,
                          int32_t selectedSlotId, DeclarativeUI::SmartComponent* owner);

    void UpdateViewFromModel(int32_t id) override;
    const SampleRecord* GetSample(int64_t slot) const override;
    bool IsSlotEmpty(int64_t slot) const override;
    bool LoadSlot(int64_t slot, const std::string& path) override;
    bool ClearSlot(int64_t slot) override;

    uint64_t GetSelectedSlot() const { return mSelectedSlot; }

private:
    uint64_t mSelectedSlot = 0;
    int32_t mSelectedSlotId;
};

/** "listen-slot" (required, element or style): "all" gives -1, other text is an arithmetic
    expression over the GUI constants. */
int64_t ReadListenSlot(const XmlNode* node, DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
