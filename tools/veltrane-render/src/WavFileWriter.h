#pragma once
// Writes 32-bit float stereo WAV files through libsndfile, to a temporary file renamed into
// place, so a failed write never leaves a half-written file under the requested name.

#include <string>
#include <vector>

namespace Veltrane::Render
{

class WavFileWriter
{
public:
    static bool Write(const std::string& path, const std::vector<float>& left,
                      const std::vector<float>& right, int sampleRate, std::string& error);
};

} // namespace Veltrane::Render
