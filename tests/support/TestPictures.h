#pragma once

#include <filesystem>
#include <string>

namespace Kestavo::TestSupport
{
/**
 * The path of a picture the running test writes for a look (a widget's snapshot, a shot of the
 * editor): `name` in a folder of that test's own below the temp folder, made when asked. The
 * folder goes when the test passes; when it fails, it stays and its pictures are named on the
 * test's output. Outside a test: a folder of the process's own, which stays.
 */
std::filesystem::path TestPicture(const std::string& name);
} // namespace Kestavo::TestSupport
