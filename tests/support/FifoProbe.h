#pragma once

#include <functional>
#include <string>

namespace Kestavo::TestSupport
{
/** Makes a FIFO (named pipe) at `path`; false when it cannot. */
bool MakeFifo(const std::string& path);

/**
 * Runs `read` on another thread, as a reader handed the FIFO at `fifo` would: true when it
 * returns within ten seconds though no one writes. Otherwise a writer opens and closes the FIFO,
 * so the blocked reader sees its end and returns, and the result is false.
 */
bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& read);
} // namespace Kestavo::TestSupport
