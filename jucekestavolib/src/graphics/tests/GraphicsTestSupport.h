#pragma once

#include "CException.h"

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
} // namespace Kestavo::GraphicsTest
