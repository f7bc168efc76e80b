#pragma once

#include "CSingleton.h"
#include "lookandfeel/BaseLookAndFeel.h"

namespace Kestavo::JuceKestavoLib
{
/**
 * The editor's global look-and-feel: JUCE's default for every component without one of its own
 * (InitialiseJuceGui installs it). Its look-and-feel XML changes the process-wide named colours
 * and then takes the JUCE colours from them. Releasing it also releases the named colours and the
 * fonts. @thread message (creation and release are serialised by the singleton)
 */
class ALookAndFeel : public BaseLookAndFeel, public CSingleton<ALookAndFeel>
{
public:
    ~ALookAndFeel() override;

    using BaseLookAndFeel::InitFromXML;

    /** "colour" elements change the named colours ("Colour " + name + " not defined." for an
        unknown one); then every colour of LookAndFeelColourIds is taken from them. */
    bool InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context) override;

private:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel();
};

/**
 * The JUCE user-interface start-up of the first user of the JUCE GUI in the process: JUCE's GUI
 * initialisation (a no-op once done), then the global look-and-feel created and installed as the
 * Desktop's default, which refreshes the desktop's components. Logs "JUCE INITIALIZE GUI".
 * @thread message
 */
void InitialiseJuceGui();

/**
 * Undoes InitialiseJuceGui's look-and-feel: JUCE's own default is installed again and the global
 * look-and-feel (with the named colours and fonts) released. The message manager stays; its owner
 * deletes it. @thread message
 */
void ShutdownJuceGui();
} // namespace Kestavo::JuceKestavoLib
