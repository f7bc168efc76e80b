#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "rhythmic-pattern-editor": a pattern of up to 16 on/off steps with a chosen length. It draws
 * nothing: the steps are the `Button`s that GUI XML declares among its descendants (depth first,
 * in child order; the first sixteen), and the editor keeps them in step with two parameters,
 * bound by title:
 * - "pattern": a data parameter holding the 17 pattern bytes (byte 0 the length in use, bytes 1
 *   to 16 the steps, 1 on and 0 off);
 * - "length": a discrete parameter whose item names are the selectable lengths (0 to 16).
 * A click on a step within the length sends the pattern; steps at or beyond it are remembered
 * and sent with the next length change, which also enables exactly the steps within the length.
 * Writes do not notify. @thread message
 */
class RhythmicPatternEditor : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::IViewControlledWithParamList,
                              public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kPatternRole = 0;
    static constexpr size_t kLengthRole = 1;
    static constexpr size_t kRoleCount = 2;
    static constexpr size_t kMaxSteps = 16;
    static constexpr size_t kPatternSize = kMaxSteps + 1;

    using Pattern = std::array<uint8_t, kPatternSize>;

    static const std::vector<std::string>& RoleNames();

    /**
     * Throws CException "[RhythmicPatternEditor] " + name + ": needs to have a data parameter"
     * when "pattern" is no data parameter (its missing binding throws the required-parameter
     * text), "…: needs to have a discrete parameter for the pattern length" when "length" is
     * unbound or continuous, and "…: the length parameter must have integer discrete values" for
     * an item name that is no decimal integer from 0 to 16.
     */
    RhythmicPatternEditor(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~RhythmicPatternEditor() override;

    static std::unique_ptr<RhythmicPatternEditor>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Collects the step buttons and listens to each. */
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t id) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /** A step button deleted with its panel leaves the steps. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<Button*>& GetStepButtons() const { return mStepButtons; }

    const std::vector<uint8_t>& GetLengths() const { return mLengths; }

    const Pattern& GetPattern() const { return mPattern; }

private:
    void SendPattern();
    /** Step i is enabled exactly when i is below the pattern's length. */
    void EnableStepsWithinLength();

    std::vector<Button*> mStepButtons;
    std::vector<uint8_t> mLengths;
    Pattern mPattern{};
};
} // namespace Kestavo::JuceKestavoLib
