#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/sliders/IUncontrolledSlider.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_core/juce_core.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class Combobox;
class DispersionPanel;
class Led;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * One voice's bipolar bar of the dispersion panel (range -1 to 1, vertical): every new value is
 * shown with six decimals and, unless the panel is loading the sliders, written with the other
 * voices' values as the selected target's block. A drag is one edit gesture of that target; a
 * double click sets the voice to 0. @thread message
 */
class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel* panel);

    float GetValue() override { return mValue; }

    void SetValue(float value) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    DispersionPanel* mPanel;
    float mValue = 0.0f;
    bool mInGesture = false;
};

/**
 * "dispersion_panel": an editor of per-voice values. A discrete selection parameter
 * ("Dispersion_ParameterSelection") chooses one of n data parameters, each one float per voice;
 * the panel shows a combo box for the selection, one DispersionSlider per voice, reset, export
 * and import buttons and, when the list names them, one LED per voice for a feedback parameter.
 *
 * Parameter list: the selection parameter (found by its name), the n targets in the order of the
 * selection's items (item i: position i + 1), then optionally the v LED parameters. A target's
 * block is its data read as consecutive 32-bit floats in voice order.
 *
 * The export file has one line per target: the parameter's name, " : ", then its floats with six
 * decimals separated by ", ". Numbers are written and read in the C locale.
 * @thread message (the file choosers run modally on it)
 */
class DispersionPanel : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kSelectionName = "Dispersion_ParameterSelection";
    /** Import files above this size are refused. */
    static constexpr std::int64_t kMaxImportBytes = 1024 * 1024;
    /** "nb-voices" above this is refused: more bars than any screen shows. */
    static constexpr int32_t kMaxVoices = 1024;

    /** Throws CException "[DispersionPanel] ..." for a list without a discrete selection
        parameter or of the wrong size. */
    DispersionPanel(const std::string& name, int32_t voiceCount, const std::vector<int32_t>& ids,
                    DeclarativeUI::IParameterControllerGenerator* generator);
    ~DispersionPanel() override;

    /** The "param" list and the required "nb-voices" of the element itself. */
    static std::unique_ptr<DispersionPanel> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /** Adds the built children as child components and smart children. */
    void UpdateAfterChildrenLoading() override;

    /** Loads the sliders from the selected target, writing nothing back. */
    void UpdateViewFromModel(int32_t id) override;

    /** Reset, export or import. */
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /** Every slider to 0, in voice order. */
    void ResetValues();
    /** Asks for a file ("Export", save mode, overwrite warning) and writes every target to it. */
    void ExportValues();
    /** Asks for a file ("Import", open mode) and reads targets from it. */
    void ImportValues();

    /** Writes every target, one line each (replacing the file through a temporary one); false
        when the file cannot be written. */
    bool ExportToFile(const juce::File& file);
    /** Reads the lines of a file of at most kMaxImportBytes; false (and a logged error) when the
        file cannot be read. Lines naming no target, and lines whose values do not all convert,
        write nothing. */
    bool ImportFromFile(const juce::File& file);

    /** The sliders' values as the selected target's block, notified. */
    void WriteSlidersToTarget();
    /** Opens (true) the edit gesture of the selected target, or closes (false) the one opened,
        whatever is selected by then; one at a time. */
    void EditSelectedTarget(bool begin);

    bool IsUpdating() const { return mUpdating; }

    /** The selection's item (0 .. n - 1) shown, -1 when none. */
    int32_t GetSelectedTarget();

    size_t GetTargetCount() const { return mTargetCount; }

    size_t GetSliderCount() const { return mSliders.size(); }

    DispersionSlider& GetSlider(size_t voice) const { return *mSliders.at(voice); }

    size_t GetLedCount() const { return mLeds.size(); }

    Led& GetLed(size_t voice) const { return *mLeds.at(voice); }

    Combobox& GetSelector() const { return *mSelector; }

    Button& GetResetButton() const { return *mResetButton; }

    Button& GetExportButton() const { return *mExportButton; }

    Button& GetImportButton() const { return *mImportButton; }

    /** The block of target t (1 .. n) as floats; empty outside. */
    std::vector<float> ReadTargetBlock(size_t target);

private:
    /** The target's block with the first values replaced (as many as it holds), notified. */
    void WriteTargetBlock(size_t target, const std::vector<float>& values);
    void ImportLine(const std::string& line);
    std::vector<SmartComponent*> BuiltChildren() const;

    std::vector<int32_t> mParamIds;
    std::vector<std::string> mParamNames;
    size_t mSelectionIndex = 0;
    size_t mTargetCount = 0;
    std::vector<std::unique_ptr<DispersionSlider>> mSliders;
    std::vector<std::unique_ptr<Led>> mLeds;
    std::unique_ptr<Combobox> mSelector;
    std::unique_ptr<Button> mResetButton;
    std::unique_ptr<Button> mExportButton;
    std::unique_ptr<Button> mImportButton;
    bool mUpdating = false;
    /** The entry whose gesture is open, -1 for none. */
    int32_t mEditedEntry = -1;
    bool mChildrenAdded = false;
};
} // namespace Kestavo::JuceKestavoLib
