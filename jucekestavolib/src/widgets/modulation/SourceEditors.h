#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "widgets/modulation/ModulationParamControllers.h"
#include "widgets/modulation/SourceEditorBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "source-editor-with-slots": the source editor over modulations kept in slots (the layout of
 * ModulationSlotsParamController). A slot holds a modulation when its selector is not at item 0
 * and its amount is not exactly 0.5; a new modulation takes the first slot that holds none.
 * No sidechains. Writes go out without notification. @thread message
 */
class SourceEditorWithSlots : public SourceEditorBase, public ModulationSlotsParamController
{
public:
    SourceEditorWithSlots(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared, const std::vector<std::string>& titles,
                          const std::vector<int32_t>& ids);
    ~SourceEditorWithSlots() override;

    /** Reads "param", then the editor; throws CException for the GUI faults. */
    static std::unique_ptr<SourceEditorWithSlots>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    std::vector<ModulationEntry> GetModulations(uint32_t destination) override;
    std::optional<int32_t> CreateModulation(uint8_t source, uint32_t destination) override;

    std::optional<int32_t> CreateSidechain(uint8_t /*source*/, uint32_t /*destination*/,
                                           uint8_t /*sidechainSource*/,
                                           std::optional<int32_t> /*zoneParam*/) override
    {
        return std::nullopt;
    }

    void RemoveModulation(int32_t amountParam) override;

    void RemoveSidechain(int32_t /*paramId*/, std::optional<int32_t> /*zoneParam*/) override {}

    void CleanUpSidechain(uint8_t /*source*/, uint32_t /*destination*/,
                          std::optional<int32_t> /*zoneParam*/) override
    {
    }

private:
    float ValueOf(int32_t id);
    size_t ItemOf(int32_t id);
};

/**
 * "source-editor-with-matrix": the source editor over a source-by-destination matrix, one amount
 * per pair with optional activation, sidechain source, sidechain amount and sidechain activation
 * blocks of the same shape (the parameter of source s and destination d of a block at first is
 * first + s + S x d). "first-amount" is required. While "current-mod-src" or "current-mod-dest"
 * is above 0 the editor is hidden and refreshes nothing; the item count of "current-mod-dest"
 * less one is the destination count. Every matrix read and write goes through the entry
 * "__param_getter__", writes without notification. @thread message
 */
class SourceEditorWithMatrix : public SourceEditorBase,
                               public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Entry : size_t
    {
        kFirstAmount = 0,
        kFirstActivated = 1,
        kFirstSidechain = 2,
        kFirstSidechainAmount = 3,
        kFirstSidechainActivated = 4,
        kCurrentModSrc = 5,
        kCurrentModDest = 6,
        kParamGetter = 7,
        kEntryCount = 8,
    };

    static const std::vector<std::string>& GetExpectedNames();

    SourceEditorWithMatrix(const XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared, const std::vector<std::string>& titles,
                           const std::vector<int32_t>& ids);
    ~SourceEditorWithMatrix() override;

    static std::unique_ptr<SourceEditorWithMatrix>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** first + s + S x d; -1 for first -1, and (logged on "param") for s or d out of range. */
    int32_t GetParamId(int32_t first, uint32_t source, uint32_t destination) const;

    uint32_t GetDestinationCount() const { return mDestinations; }

    int32_t EntryId(size_t entry) const { return mParamList.at(entry); }

    /** "current-mod-src" or "current-mod-dest" changed: hidden and inert while either is
        above 0. */
    void UpdateViewFromModel(int32_t id) override;

    std::vector<ModulationEntry> GetModulations(uint32_t destination) override;
    bool IsModulationActive(uint8_t source, uint32_t destination) override;
    bool IsSidechainActive(uint8_t source, uint32_t destination) override;
    std::optional<int32_t> CreateModulation(uint8_t source, uint32_t destination) override;
    std::optional<int32_t> CreateSidechain(uint8_t source, uint32_t destination,
                                           uint8_t sidechainSource,
                                           std::optional<int32_t> zoneParam) override;
    void RemoveModulation(int32_t amountParam) override;
    void RemoveSidechain(int32_t paramId, std::optional<int32_t> zoneParam) override;
    void CleanUpSidechain(uint8_t source, uint32_t destination,
                          std::optional<int32_t> zoneParam) override;

private:
    /** The parameter's controller through the getter entry; null for -1. */
    DeclarativeUI::IParameterController* Reach(int32_t id);
    /** The normalized value, 0.5 (no modulation) for -1. */
    float ValueOf(int32_t id);
    size_t ItemOf(int32_t id);
    void Write(int32_t id, float value);
    /** The block's parameter of (s, d) is at least 0.5; true when the block is not declared. */
    bool IsOn(size_t entry, uint8_t source, uint32_t destination);

    uint32_t mDestinations = 0;
};
} // namespace Kestavo::JuceKestavoLib
