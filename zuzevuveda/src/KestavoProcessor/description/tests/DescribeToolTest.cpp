#include "FifoProbe.h"
#include "TempFolder.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using Kestavo::TestSupport::TempFolder;
using Kestavo::TestSupport::ToolRun;

// What cannot be a description is named as such, not as a document without its root element;
// a FIFO is refused without waiting for a writer.
TEST(DescribeToolTest, PathsThatAreNoFileSayWhy)
{
    TempFolder folder;
    const std::string missing = folder.File("missing.xml");
    const std::string empty = folder.Write("empty.xml", "");
    const std::string fifo = folder.File("fifo.xml");
    ASSERT_TRUE(Kestavo::TestSupport::MakeFifo(fifo));
    const std::string here = folder.Path().string();
    const std::pair<std::string, std::string> cases[] = {
        {missing, "veltrane-describe: cannot open " + missing + "\n"},
        {here, "veltrane-describe: " + here + " is not a file\n"},
        {empty, "veltrane-describe: " + empty + " is empty\n"},
        {fifo, "veltrane-describe: " + fifo + " is not a file\n"},
    };
    for (const auto& [path, message] : cases)
    {
        const ToolRun run =
            Kestavo::TestSupport::RunTool(VELTRANE_DESCRIBE_TOOL, "'" + path + "'", 20);
        EXPECT_EQ(run.mStatus, 1) << path;
        EXPECT_EQ(run.mOutput, message);
    }
}
