#pragma once

#include <filesystem>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** One additional file carried by a preset bundle: its relative path and its bytes. */
struct FileToImport
{
    static constexpr unsigned kClassVersion = 1;

    /** Stored as UTF-8 with every backslash turned into a slash. */
    std::filesystem::path path;
    /** The file's bytes; any bytes are allowed. */
    std::string data;
};
} // namespace Kestavo::JuceKestavoLib
