/*
 * Turns a key the host forwards into a juce::KeyPress and hands it to the editor's components.
 * ToKeyPress builds the press from a printable character or, failing that, from the virtual key
 * through JuceKeyCode, and gives nothing when neither yields a key code. DeliverKeyPress and
 * DeliverKeyUp pass the event to the view or its peer and report whether it was taken. No state is
 * kept between calls.
 */
#include "VST3/ForwardedKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Gives 0 for a virtual key without a JUCE counterpart, which ToKeyPress reads as "no key".
int JuceKeyCode(int16_t virtualKey)
{
    using K = juce::KeyPress;
    if (virtualKey >= ForwardedKeys::kNumpad0 && virtualKey <= ForwardedKeys::kNumpad9)
    {
        // Both ranges run without gaps, so the offset carries over: 26 is kNumpad0 + 2 and becomes
        // numberPad0 + 2.
        return K::numberPad0 + (virtualKey - ForwardedKeys::kNumpad0);
    }
    if (virtualKey >= ForwardedKeys::kF1 && virtualKey <= ForwardedKeys::kF24)
    {
        return K::F1Key + (virtualKey - ForwardedKeys::kF1);
    }
    switch (virtualKey)
    {
        case ForwardedKeys::kBack:
            return K::backspaceKey;
        case ForwardedKeys::kTab:
            return K::tabKey;
        case ForwardedKeys::kReturn:
        case ForwardedKeys::kEnter:
            return K::returnKey;
        case ForwardedKeys::kEscape:
            return K::escapeKey;
        case ForwardedKeys::kSpace:
            return K::spaceKey;
        case ForwardedKeys::kNext:
        case ForwardedKeys::kPageDown:
            return K::pageDownKey;
        case ForwardedKeys::kEnd:
            return K::endKey;
        case ForwardedKeys::kHome:
            return K::homeKey;
        case ForwardedKeys::kLeft:
            return K::leftKey;
        case ForwardedKeys::kUp:
            return K::upKey;
        case ForwardedKeys::kRight:
            return K::rightKey;
        case ForwardedKeys::kDown:
            return K::downKey;
        case ForwardedKeys::kPageUp:
            return K::pageUpKey;
        case ForwardedKeys::kInsert:
            return K::insertKey;
        case ForwardedKeys::kDelete:
            return K::deleteKey;
        case ForwardedKeys::kMultiply:
            return K::numberPadMultiply;
        case ForwardedKeys::kAdd:
            return K::numberPadAdd;
        case ForwardedKeys::kSeparator:
            return K::numberPadSeparator;
        case ForwardedKeys::kSubtract:
            return K::numberPadSubtract;
        case ForwardedKeys::kDecimal:
            return K::numberPadDecimalPoint;
        case ForwardedKeys::kDivide:
            return K::numberPadDivide;
        case ForwardedKeys::kEquals:
            return '=';
        default:
            return 0;
    }
}
} // namespace

std::optional<juce::KeyPress> ForwardedKeys::ToKeyPress(char16_t character, int16_t virtualKey,
                                                        int16_t modifiers)
{
    int flags = 0;
    if ((modifiers & kShift) != 0)
    {
        flags |= juce::ModifierKeys::shiftModifier;
    }
    if ((modifiers & kAlternate) != 0)
    {
        flags |= juce::ModifierKeys::altModifier;
    }
    // Command and Control end in the same flag, so a host may set either or both.
    if ((modifiers & (kCommand | kControl)) != 0)
    {
        flags |= juce::ModifierKeys::ctrlModifier;
    }
    int code = 0;
    juce::juce_wchar text = 0;
    // Control characters and DEL are not text: a Return arriving as 0x0d is named by its virtual
    // key instead, and the press keeps text 0.
    if (character >= 0x20 && character != 0x7f)
    {
        text = static_cast<juce::juce_wchar>(character);
        // 'a' gives code 'A' (65) while the text stays 'a', so the typed case survives.
        code = static_cast<int>(juce::CharacterFunctions::toUpperCase(text));
    }
    else if (virtualKey != 0)
    {
        code = JuceKeyCode(virtualKey);
    }
    if (code == 0)
    {
        return std::nullopt;
    }
    return juce::KeyPress(code, juce::ModifierKeys(flags), text);
}

bool ForwardedKeys::DeliverKeyPress(juce::Component& view, const juce::KeyPress& key)
{
    // The key belongs to this editor: a focus held by another window never takes it.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    juce::ComponentPeer* peer = view.getPeer();
    // isParentOf holds at any depth. The peer starts at the focused component and climbs its
    // parents; without focus inside the view, only the view's own keyPressed is asked.
    if (peer != nullptr && focused != nullptr && (focused == &view || view.isParentOf(focused)))
    {
        return peer->handleKeyPress(key);
    }
    return view.keyPressed(key);
}

bool ForwardedKeys::DeliverKeyUp(juce::Component& view)
{
    juce::ComponentPeer* peer = view.getPeer();
    // A view that is on no window has no peer, and the key up counts as not taken.
    return peer != nullptr && peer->handleKeyUpOrDown(false);
}
} // namespace Kestavo::ZuzevuvEda
