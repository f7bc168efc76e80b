#pragma once

#include "widgets/frame/buttons/ButtonFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class AttributeList;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Each click steps the button's discrete parameter by "increment" items (default 1, negative
 * steps backward), wrapping around ("wrap", default on) or stopping at the first and last
 * allowed items, and passing over the item indexes "skip-values" lists (comma-separated). The
 * step happens at the release, or at the press with "trig-on-mouse-down"; the button is made
 * monostable so a click is a press and a release.
 * @thread message
 */
class WithParamIncrement : public ButtonFeature
{
public:
    /**
     * Throws "[WithParamIncrement] " + name + " doesn't control any parameter." (unbound),
     * "... doesn't control a discrete parameter.", "...: invalid skipped value " + k +
     * ". Parameter only has " + n + " discrete values." and "...: all its values are skipped,
     * wtf bro ?".
     */
    void SetAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    /** The normalized value for a press (mouseDown) or a release: the parameter's current value
        at the edge that does not trigger, the next allowed item at the one that does. */
    float GetNextValue(bool mouseDown);

    /** "increment" (int, default 1) and "wrap" (bool, default true). */
    static void AddAttributes(AttributeList& list);

    int32_t GetIncrement() const { return mIncrement; }

    bool GetWrap() const { return mWrap; }

    /** One entry per item (1 allowed, 0 skipped); empty: all allowed. */
    const std::vector<uint8_t>& GetAllowedValues() const { return mAllowed; }

private:
    int32_t mIncrement = 1;
    bool mWrap = true;
    std::vector<uint8_t> mAllowed;
};
} // namespace Kestavo::JuceKestavoLib
