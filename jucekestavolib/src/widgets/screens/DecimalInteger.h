#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The leading decimal integer of an attribute text, as std::stoi reads it, with the conversion
 * errors' usual texts (the C++ library's own are bare): std::invalid_argument "invalid stoi
 * argument" when the text starts with no number, std::out_of_range "stoi argument out of range"
 * when it does not fit an int.
 */
int ParseDecimalInteger(const std::string& text);
} // namespace Kestavo::JuceKestavoLib
