#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
class MessagePopup;

/**
 * Opens the browsers' error popup "Loading failed" with "Failed to load sample." or, with a
 * reason, "Failed to load sample: " + reason, and its one "Ok" button (buttons 2 and 3 hidden,
 * whatever an earlier message gave them). Nothing without a popup. @thread message
 */
void ShowSampleLoadingFailure(MessagePopup* popup, const std::string& reason);
} // namespace Kestavo::JuceKestavoLib
