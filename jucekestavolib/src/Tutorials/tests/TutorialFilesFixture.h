#pragma once

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "Tutorials/TutorialFiles.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::TutorialsTest
{
/**
 * A temporary resources folder "res/" with its tutorials folder, a per-user data root "data/"
 * (so the user presets folder lies in the test's folder), and a build context whose parameters
 * "Cutoff" and "Gain" are 5 and 7. Restores the resources folder and the data root afterwards.
 */
class TutorialFilesFixture : public ::testing::Test
{
protected:
    struct Read
    {
        std::vector<JuceKestavoLib::TutoDescription> mTutorials;
        bool mHasCategories = false;
        std::vector<uint32_t> mParamIds;
        std::string mNews;
    };

    TutorialFilesFixture()
    {
        if (const char* previous = std::getenv("VELTRANE_DATA_ROOT"))
        {
            mPreviousRoot = previous;
        }
        ::setenv("VELTRANE_DATA_ROOT", mFolder.File("data").c_str(), 1);
        Resources::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mFolder.File("res"));
        mShared.SetSyntaxVersion(2);
        mShared.SetParamIdLookup(
            [](std::string_view, std::string_view name, bool&) -> uint32_t
            {
                if (name == "Cutoff")
                {
                    return 5;
                }
                if (name == "Gain")
                {
                    return 7;
                }
                return JuceKestavoLib::DeclarativeUI::SShared::kNoParameter;
            });
    }

    ~TutorialFilesFixture() override
    {
        if (mPreviousRoot.empty())
        {
            ::unsetenv("VELTRANE_DATA_ROOT");
        }
        else
        {
            ::setenv("VELTRANE_DATA_ROOT", mPreviousRoot.c_str(), 1);
        }
        Resources::ReleaseInstance();
    }

    /** Writes a tutorial file below the tutorials folder: the elements inside "rootnode". */
    std::string WriteTuto(const std::string& relative, const std::string& elements)
    {
        return WriteRaw(relative, "<rootnode>" + elements + "</rootnode>");
    }

    std::string WriteRaw(const std::string& relative, const std::string& content)
    {
        return mFolder.Write("res/gui_xml/tutorials/" + relative, content);
    }

    std::string TutorialsFolder() const { return JuceKestavoLib::GetTutorialsFolder(); }

    /** Lists the tutorials folder and reads it. */
    Read ReadAll()
    {
        std::vector<JuceKestavoLib::TutoFileEntry> entries;
        JuceKestavoLib::ListTutorialFiles(TutorialsFolder(), entries);
        Read read;
        JuceKestavoLib::GetTutosAndParams(entries, read.mTutorials, read.mHasCategories,
                                          read.mParamIds, read.mNews, mShared);
        return read;
    }

    /** The one tutorial read; fails the test when there is not exactly one. */
    JuceKestavoLib::TutoDescription ReadOne()
    {
        Read read = ReadAll();
        EXPECT_EQ(read.mTutorials.size(), 1u) << mLog.Dump();
        return read.mTutorials.empty() ? JuceKestavoLib::TutoDescription{}
                                       : read.mTutorials.front();
    }

    /** The text of what the read throws; empty when it does not throw. */
    std::string ThrownText()
    {
        try
        {
            ReadAll();
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return {};
    }

    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
    JuceKestavoLib::DeclarativeUI::SShared mShared;
    std::string mPreviousRoot;
};
} // namespace Kestavo::TutorialsTest
