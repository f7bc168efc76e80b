#pragma once

#include "CException.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "xml_tools.h"

#include <cstdlib>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>

namespace Kestavo::GraphicsTest
{
// The message of a CException without its "(file:line)" tail; "<no exception>" when none.
template <typename Call> std::string MessageOf(Call&& call)
{
    try
    {
        call();
    }
    catch (const CException& error)
    {
        const std::string text = error.what();
        return text.substr(0, text.rfind('('));
    }
    return "<no exception>";
}

// Makes the build tree's resources/ (the fonts) the resources folder, with the per-user data
// root in a temporary folder, never the user's home.
inline void UseBuiltResources()
{
    static TestSupport::TempFolder dataRoot;
    setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
    Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) + "/resources/");
}

inline juce::Image BlankImage(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

// A document of one element "e" with the given attributes text.
inline std::unique_ptr<XmlDocument> Element(const std::string& attributes)
{
    return ParseXmlString("<e " + attributes + "/>");
}
} // namespace Kestavo::GraphicsTest
