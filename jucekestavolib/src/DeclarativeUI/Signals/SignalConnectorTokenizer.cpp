#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/Signals/SignalsLog.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
/** Only the space is a blank: tabs and line breaks belong to tokens. */
std::size_t SkipBlanks(std::string_view list, std::size_t position)
{
    while (position < list.size() && list[position] == ' ')
    {
        ++position;
    }
    return position;
}

bool IsQuote(char c)
{
    return c == '\'' || c == '`';
}
} // namespace

// The reports share one form: "Bad argument list: Slot(list)" and the fault's own ending.
#define KESTAVO_REPORT_BAD_LIST(...)                                                               \
    KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "Bad argument list: ", slotName,    \
                        "(", argumentList, ")", __VA_ARGS__)

bool SignalConnector::TokenizeAdapterArgs(std::string_view& argumentList,
                                          std::vector<std::string_view>& tokens,
                                          std::string_view slotName)
{
    const std::size_t last = argumentList.find_last_not_of(' ');
    if (last == std::string_view::npos)
    {
        return true;
    }
    argumentList = argumentList.substr(0, last + 1);
    if (argumentList.back() == ',')
    {
        KESTAVO_REPORT_BAD_LIST(": missing argument after last comma");
        return false;
    }
    const std::string_view list = argumentList;
    std::size_t position = 0;
    while (true)
    {
        position = SkipBlanks(list, position);
        if (position == list.size())
        {
            return true;
        }
        const char first = list[position];
        if (first == ',')
        {
            KESTAVO_REPORT_BAD_LIST(": missing argument before comma.");
            return false;
        }
        std::size_t next = 0;
        if (IsQuote(first))
        {
            const std::size_t close = list.find(first, position + 1);
            if (close == std::string_view::npos)
            {
                KESTAVO_REPORT_BAD_LIST(": mismatched ", first, " quote.");
                return false;
            }
            next = close + 1;
        }
        else
        {
            next = std::min(list.find_first_of(" ,", position), list.size());
        }
        tokens.push_back(list.substr(position, next - position));
        next = SkipBlanks(list, next);
        if (next == list.size())
        {
            return true;
        }
        if (list[next] != ',')
        {
            KESTAVO_REPORT_BAD_LIST(": missing comma after ", tokens.back());
            return false;
        }
        position = next + 1;
    }
}

#undef KESTAVO_REPORT_BAD_LIST
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
