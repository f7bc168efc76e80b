#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An activity display: its children stand for voices, and the one a parameter points at is lit
 * (its "fg-" fill takes the active colour) until 300 ms after the last change. With one
 * parameter ("param") the value picks one child, round((C - 1) x value); with a list of
 * parameters, parameter k belongs to child k and lights it when it reaches exactly 1, several
 * children at once. Unlit children get back the colour the child lit last had. While the widget
 * is not showing, parameter changes light nothing; without children nothing is ever lit.
 * @thread message
 */
class VoiceModulator : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlled,
                       private juce::Timer
{
public:
    static constexpr int kLightMs = 300;

    /** One parameter (the list mode off) or the list, whose first id is the base id. */
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids, bool listMode);
    ~VoiceModulator() override;

    /** The list forms choose the list mode, else the single "param" (required); then the node's
        own "active-color" (0 when absent). */
    static std::unique_ptr<VoiceModulator> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** Sizes the lit set to the children. */
    void UpdateAfterChildrenLoading() override;

    void UpdateViewFromModel(int32_t id) override;

    void SetActiveColour(juce::Colour colour) { mActiveColour = colour; }

    juce::Colour GetActiveColour() const { return mActiveColour; }

    bool IsListMode() const { return mListMode; }

    bool IsLit(size_t child) const { return child < mLit.size() && mLit[child]; }

    int32_t GetCurrentChild() const { return mCurrent; }

    bool IsLightTimerRunning() const { return isTimerRunning(); }

    int GetLightTimerInterval() const { return getTimerInterval(); }

private:
    void timerCallback() override;
    void LightChild(size_t child);
    void UnlightChild(size_t child);
    void UpdateFromSwitch(int32_t id, float value);

    juce::Colour mActiveColour{0x00000000u};
    juce::Colour mSavedColour{0x00000000u};
    int32_t mBaseId = 0;
    bool mListMode;
    int32_t mCurrent = -1;
    std::vector<DeclarativeUI::SmartComponent*> mChildren;
    std::vector<bool> mLit;
};
} // namespace Kestavo::JuceKestavoLib
