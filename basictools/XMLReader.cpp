#include "XMLReader.h"

#include "CLog.h"

#include <fstream>

namespace Kestavo
{
XMLReader::XMLReader(const std::string& path)
    : mDocument(std::make_unique<XmlDoc>())
{
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe.good())
        {
            CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", "XMLReader", "] ",
                      " File not found : ", path);
            return;
        }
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
