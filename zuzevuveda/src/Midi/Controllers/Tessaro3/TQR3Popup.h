#pragma once

#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A popup of the keyboard's screen: a parameter's value (kind 1), the split point (kind 2) or a
 * part's transposition (kind 3), each taking only its own hardware event; kind 0 shows its two
 * lines and takes nothing. It sends only after new content.
 *
 * Slots: "SetParamValueColor" (colour text; a malformed one is logged and changes nothing),
 * "DisplayPopup" (none). @thread message
 */
class TQR3Popup : public TQR3Screen2L
{
public:
    enum Kind : int32_t
    {
        kPlain = 0,
        kParamValue = 1,
        kSplitPoint = 2,
        kTranspose = 3,
    };

    static constexpr uint16_t kNegativeSign = 81;
    static constexpr uint16_t kZeroSign = 82;
    static constexpr uint16_t kPositiveSign = 83;

    TQR3Popup(std::string name, OutputHWManager* manager);
    ~TQR3Popup() override;

    void DisplayImpl() override;

    /** Takes the event of its own kind, keeps its values and shows it. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    /** "param-value" 1, "split-point" 2, "transpose-event" 3, anything else 0. */
    static Kind KindFromName(const std::string& name);

    void SetKind(Kind kind) { mKind = kind; }

    /** The description's context, whose colour constants "SetParamValueColor" reads; it outlives
        the components it built. Without one only colour names and hexadecimal texts are read. */
    void SetShared(const SysexShared* shared) { mShared = shared; }

    Kind GetKind() const { return mKind; }

    uint32_t GetParamColour() const { return mParamColour; }

private:
    const SysexShared* mShared = nullptr; // not owned
    Kind mKind = kPlain;
    bool mParamNotKnob = false;
    std::string mParamName;
    std::string mParamValueText;
    uint8_t mParamValue = 0;
    uint32_t mParamColour = 0;
    uint16_t mSplitValue = 0x80;
    int32_t mTransposePart = 0;
    std::string mTransposeText;
    bool mTransposition = false;
    int32_t mTransposeAmount = 0;
};
} // namespace Kestavo::ZuzevuvEda
