#include "EngineParameters.h"

#include <gtest/gtest.h>

using namespace Kestavo::Processor;

TEST(EngineParametersTest, Placeholder)
{
    EXPECT_EQ(EngineParameters::GetStepCount(kPolyMode), 2);
}
