#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A double click without Ctrl on a resetable parameter sets it to "custom-reset-value"
 * (normalized, view orientation) in place of the slider's own reset. The slot "UseCustomReset"
 * (int, above 0 on) switches it off and on; while off, and with Ctrl held, the slider resets as
 * it would without the feature. @thread message
 */
class WithCustomResetValue : public SliderFeature
{
public:
    static void AddAttributes(AttributeList& list);
    /** "custom-reset-value" (0.5 when absent); registers "UseCustomReset". Throws the reader's
        CException. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    /** Consumes the double click it resets with. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);

    float GetResetValue() const { return mResetValue; }

    bool UsesCustomReset() const { return mUseCustomReset; }

protected:
    WithCustomResetValue() = default;
    ~WithCustomResetValue() = default;

private:
    float mResetValue = 0.5f;
    bool mUseCustomReset = true;
};
} // namespace Kestavo::JuceKestavoLib
