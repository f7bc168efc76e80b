// veltrane-guiassets CONSTANTS.xml OUTDIR: writes the editor's pictures into OUTDIR/100%/ and
// OUTDIR/200%/ from the colours and measures of the GUI XML's constants file. Status 1 with the
// reason (the name of a missing constant) on failure, 2 on bad arguments.
#include "GuiAssetGenerator.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: veltrane-guiassets CONSTANTS.xml OUTDIR\n";
        return 2;
    }
    const juce::File constantsFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::File outDir = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    Veltrane::GuiAssets::Constants constants;
    std::string error;
    if (!constants.Load(constantsFile, error) ||
        !Veltrane::GuiAssets::WriteAllPictures(constants, outDir, error))
    {
        std::cerr << "veltrane-guiassets: " << error << "\n";
        return 1;
    }
    return 0;
}
