/*
 * Ties the process-wide colour table to JUCE's default look-and-feel. XML colours go into the
 * table first and are then copied to JUCE's colour ids. Start-up installs the instance on the
 * Desktop, and shutdown takes it off again before releasing it.
 */
#include "lookandfeel/ALookAndFeel.h"

#include "CLog.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/LookAndFeelColourIds.h"

namespace Kestavo::JuceKestavoLib
{
ALookAndFeel::ALookAndFeel() = default;

ALookAndFeel::~ALookAndFeel()
{
    AColour::ReleaseInstance();
    AFont::ReleaseInstance();
}

bool ALookAndFeel::InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context)
{
    BaseLookAndFeel::InitFromXML(node, context,
                                 [](const std::string& name, juce::Colour colour)
                                 { AColour::GetInstance().SetColour(name, colour); });
    AColour& named = AColour::GetInstance();
    // This copy runs even for a null node, and it is needed because the handler above changes only
    // the table, not this object's JUCE colours.
    for (const LookAndFeelColourEntry& entry : LookAndFeelColourIds)
    {
        const juce::Colour colour = named.GetColour(entry.mName);
        for (size_t i = 0; i < entry.mIdCount; ++i)
        {
            setColour(entry.mIds[i], colour);
        }
    }
    return true;
}

void InitialiseJuceGui()
{
    CLog::Log("gui", LogLevel::Info, "JUCE INITIALIZE GUI");
    juce::initialiseJuce_GUI();
    juce::Desktop::getInstance().setDefaultLookAndFeel(&ALookAndFeel::GetInstance());
}

void ShutdownJuceGui()
{
    // GetInstance would create the object just to destroy it, hence the test first.
    if (!ALookAndFeel::HasInstance())
    {
        return;
    }
    // Without a message manager the Desktop is left alone rather than created again this late.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        juce::Desktop& desktop = juce::Desktop::getInstance();
        // A default installed by someone else stays in place.
        if (&desktop.getDefaultLookAndFeel() == &ALookAndFeel::GetInstance())
        {
            desktop.setDefaultLookAndFeel(nullptr);
        }
    }
    ALookAndFeel::ReleaseInstance();
}
} // namespace Kestavo::JuceKestavoLib
