/*
 * Binds a key to its parameter at construction and turns a velocity into one bracketed parameter
 * edit. The mouse handlers leave the parameter alone, so a sounding key depends on its keyboard
 * calling SendVelocity.
 */
#include "widgets/keyboards/KeyboardKey.h"

#include "CException.h"
#include "CLog.h"
#include "LogCategories.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
KeyboardKey::KeyboardKey(const std::string& name, int32_t midiNote,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t parameterId)
    : KeyboardKey(name, midiNote, generator, parameterId, "Keyboard")
{
}

// The pointer kind is stored, not its text, so it must outlive the key, as a string literal does.
KeyboardKey::KeyboardKey(const std::string& name, int32_t midiNote,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t parameterId, const char* kind)
    : ButtonControlled(name, true, generator, parameterId)
    , mMidiNote(midiNote)
    , mKind(kind)
{
    SetPressClick(true);
    SetResizeMode(kResizeScaled);
    if (GetControllerChecked(0).IsDiscrete())
    {
        KESTAVO_THROW(std::string("Do not use a discrete parameter for ") + kind +
                      " keys - it makes the top part of the keys inactive due to a velocity < "
                      "0.5");
    }
}

KeyboardKey::~KeyboardKey() = default;

void KeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
}

void KeyboardKey::SendVelocity(int32_t velocity)
{
    // Maps 0..127 onto 0..1: 127 gives about 1, 64 about 0.504.
    const float value = static_cast<float>(velocity) * (1.0f / 127.0f);
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    CLog::Log(kGuiEvent, LogLevel::Notice, mKind, " key clicked, param:", controller.GetName(),
              " velocity:", value);
    // The write tells the key's own view, whose state change may make the keyboard rebuild.
    const juce::Component::BailOutChecker checker(this);
    controller.BeginEdit(0);
    SetAllValues(value, true);
    if (checker.shouldBailOut())
    {
        // The key was deleted during the write, so neither its members nor the controller
        // reference may be used from here on.
        return;
    }
    controller.EndEdit(0);
}
} // namespace Kestavo::JuceKestavoLib
