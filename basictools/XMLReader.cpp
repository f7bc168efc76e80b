#include "XMLReader.h"

#include "CLog.h"
#include "RegularFile.h"

namespace Kestavo
{
XMLReader::XMLReader(const std::string& path)
    : mDocument(std::make_unique<XmlDoc>())
{
    // The probe never opens anything but a regular file: a FIFO would block it. What is there
    // but no regular file fails below, as a file without "rootnode".
    if (CheckRegularFile(path) == RegularFileStatus::CannotOpen)
    {
        CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", "XMLReader", "] ",
                  " File not found : ", path);
        return;
    }
    mDocument = std::make_unique<XmlDoc>();
    mRootNode = OpenXmlRootNode(path, *mDocument, mBuffer);
    if (mRootNode != nullptr)
    {
        mIsLoaded = true;
    }
    else
    {
        CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", "XMLReader", "] ",
                  " Error on opening XML file : ", path);
    }
}
} // namespace Kestavo
