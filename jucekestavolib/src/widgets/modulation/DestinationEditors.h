#pragma once

#include "widgets/modulation/DestinationEditorBase.h"
#include "widgets/modulation/ModulationParamControllers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "destination-editor-with-slots": the destination editor over modulations kept in slots. A
 * slot holds a modulation when its selector is not at item 0 and its amount is not exactly 0.5;
 * each such slot of the source is a row, destination by destination and slot by slot.
 * @thread message
 */
class DestinationEditorWithSlots : public DestinationEditorBase,
                                   public ModulationSlotsParamController
{
public:
    DestinationEditorWithSlots(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared,
                               const std::vector<std::string>& titles,
                               const std::vector<int32_t>& ids);
    ~DestinationEditorWithSlots() override;

    /** Reads "param", then the editor; throws CException for the GUI faults. */
    static std::unique_ptr<DestinationEditorWithSlots>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    std::vector<DestinationModulationRow> GetModulationsOfSource(int32_t source) override;
    int32_t GetSourceActivatedParamId(int32_t source) override;
};

/**
 * "destination-editor-with-matrix": the destination editor over a source-by-destination matrix.
 * A destination is a row of the source when its amount is not exactly 0.5 and it has a name;
 * with "allow-hiding-dests" the slot "HideDest" (destination, hidden) hides destinations from
 * the next refresh on. "first-amount" is required. @thread message
 */
class DestinationEditorWithMatrix : public DestinationEditorBase,
                                    public ModulationMatrixParamController
{
public:
    DestinationEditorWithMatrix(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared,
                                const std::vector<std::string>& titles,
                                const std::vector<int32_t>& ids);
    ~DestinationEditorWithMatrix() override;

    static std::unique_ptr<DestinationEditorWithMatrix>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Reads "allow-hiding-dests": true creates the hidden flags and the slot "HideDest". */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    std::vector<DestinationModulationRow> GetModulationsOfSource(int32_t source) override;
    int32_t GetSourceActivatedParamId(int32_t source) override;

    /** One byte per destination (non-zero hidden); empty when hiding is not allowed. */
    const std::vector<uint8_t>& GetHiddenFlags() const { return mHiddenFlags; }

private:
    void HideDest(int destination, int hidden);

    std::vector<uint8_t> mHiddenFlags;
};
} // namespace Kestavo::JuceKestavoLib
