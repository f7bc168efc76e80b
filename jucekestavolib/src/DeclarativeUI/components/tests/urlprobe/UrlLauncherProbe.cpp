// A module that opens links as the editor does, for the test that unloads it while the opener it
// started still runs.

#include "DeclarativeUI/components/UrlLauncher.h"

extern "C" __attribute__((visibility("default"))) int OpenLinkFromModule(const char* url)
{
    return Kestavo::JuceKestavoLib::DeclarativeUI::UrlLauncher::Open(url) ? 1 : 0;
}
