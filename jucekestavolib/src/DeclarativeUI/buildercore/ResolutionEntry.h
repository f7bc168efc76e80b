#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** One editor size of the GUI XML's "resolutions" section, in document order. */
struct ResolutionEntry
{
    /** A whole number followed by one character, normally a percentage such as "90%". */
    std::string name;
    /** The image folder of this size; same form as the name. */
    std::string path;
    int32_t width = 0;  ///< root width in pixels
    int32_t height = 0; ///< root height in pixels
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
