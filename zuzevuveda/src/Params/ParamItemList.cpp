/*
 * Provides one shared empty list, built on the first call.
 */
#include "Params/ParamItemList.h"

namespace Kestavo
{
const ParamItemList& ParamItemList::Empty()
{
    static const ParamItemList empty;
    return empty;
}
} // namespace Kestavo
