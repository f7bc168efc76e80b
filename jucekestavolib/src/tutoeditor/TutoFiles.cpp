#include "tutoeditor/TutoFiles.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
std::string MakeTimestamp(std::time_t when)
{
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
    {
        return {};
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%d-%B_%H-%M-%S");
    return text.str();
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
