#pragma once

#include <filesystem>
#include <string>

namespace Kestavo::zip
{
/// Sets the zip format's UTF-8 flag (general-purpose bit 11) on every entry of the zip file whose
/// name is not plain ASCII, in its central-directory header and in its local header, and turns
/// such an entry's MS-DOS "made by" host into NTFS (see ZipFile::kUtf8NameMadeBy), in place: for
/// archives another writer made (POCO's sets no flag), before they are renamed into their place.
/// Single-disk zips without zip64 records only; every header is checked against the file's size
/// and against the other before the first byte changes, so a zip it refuses (false, the reason in
/// `error`) is left as it was. @thread any
bool MarkUtf8Names(const std::filesystem::path& zipPath, std::string& error);
} // namespace Kestavo::zip
