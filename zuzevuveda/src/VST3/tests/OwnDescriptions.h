#pragma once

#include "MultiThreadLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"

namespace Kestavo::ZuzevuvEda::TestSupport
{
/**
 * For a fixture whose controller reads the description of a bundle of its own: the process's
 * descriptions and the loader's once-per-path states are released when the fixture is made, so
 * that what an earlier test read (the shipped description, whose engine has the same name) does
 * not stand beside this one's, and again when it goes, so that the next test reads its own. A
 * member declared before anything that holds a controller.
 */
class OwnDescriptions
{
public:
    OwnDescriptions() { Release(); }

    ~OwnDescriptions() { Release(); }

    OwnDescriptions(const OwnDescriptions&) = delete;
    OwnDescriptions& operator=(const OwnDescriptions&) = delete;

private:
    static void Release()
    {
        InstrumentParamDescArray::ReleaseInstance();
        ProcessorDescriptors::ReleaseInstance();
        ForgetLoadStates();
    }
};
} // namespace Kestavo::ZuzevuvEda::TestSupport
