#pragma once

#include "xml_tools.h"

#include <string>

// Small helpers that several widgets' readers share (the frame's and the basic widgets').
namespace Kestavo::JuceKestavoLib
{
/** The name of a GUI XML element, as written. */
inline std::string ElementName(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

/** A data parameter's text: its bytes up to the first zero byte (texts are padded with zero
    bytes to the parameter's fixed length). */
inline std::string TextOfData(const std::string& data)
{
    return data.substr(0, data.find('\0'));
}
} // namespace Kestavo::JuceKestavoLib
