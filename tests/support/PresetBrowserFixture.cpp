/*
 * Puts a table of presets on disk, has a browser controller work on that library inside the
 * process-wide preset manager, and builds widget pages from XML under one root component. The
 * constructor writes the files before it creates the controller, and the destructor takes the page
 * down before the controller. Each Build overload ends in BuildWithBuilder, which replaces the
 * whole previous page. FillResults then copies the controller's result rows into a list widget,
 * and RowOf searches those same model rows, so an index from it fits the filled list until the
 * next query.
 */
#include "PresetBrowserFixture.h"

#include "PathTools.h"
#include "PresetBrowser/page/BrowserPageWidgets.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "Resources.h"
#include "basics/BasicPresetParamWrapper.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>

namespace Kestavo::TestSupport
{
PresetBrowserFixture::PresetBrowserFixture(const std::vector<FixturePreset>& presets,
                                           const std::string& resourcesFolder)
    : mLibrary(mCatalogue.PresetsRoot())
    , mManager(&JuceKestavoLib::BasicPresetManager::GetInstance())
{
    // Static, so the fixtures of one program share this folder and it outlives each of them. The
    // final 0 tells setenv to keep a value that is already set, so a test's own data root wins.
    static TempFolder dataRoot;
    setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
    Resources::GetInstance().AddNewResourcesPath(resourcesFolder);
    mPaths = mLibrary.WriteTable(presets);
    auto controller = std::make_unique<JuceKestavoLib::PresetBrowserController>(
        mCatalogue.CataloguePath(), mManager, std::vector<std::string>{"Veltrane V2"});
    // Taken before the move below gives the controller away; from then on this is a non-owning
    // pointer, to be used only while the manager holds the controller.
    mController = controller.get();
    mManager->SetPresetBrowserController(std::move(controller));
    JuceKestavoLib::BasicPresetParamWrapper::Install(*mManager);
    mController->Init(false);
    mController->mFirstBrowseDone = true;
    mRoot.setBounds(0, 0, 600, 500);
    mRoot.setVisible(true);
}

PresetBrowserFixture::~PresetBrowserFixture()
{
    // The page goes while the controller is still installed. The manager is a singleton that
    // survives this object, so both its pointers are cleared here, before the members with the
    // temporary catalogue and library are destroyed.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mManager->SetPresetBrowserController(nullptr);
    mManager->SetPresetParamWrapper(nullptr);
}

// The attribute strings are pasted in unescaped, so they must be complete name="value" pairs. One
// that kStyleAttributes already has, such as row-height, would occur twice in the element, which
// XML forbids.
std::string PresetBrowserFixture::PageXml(const std::string& listAttributes,
                                          const std::string& headerAttributes, bool textInput,
                                          const std::string& headerChildren)
{
    std::string xml = R"(<gui><presetbrowserresultlistheader title="PRL Header" x="0" y="0" )";
    xml.append(R"(w="400" h="40" )").append(kStyleAttributes).append(" ");
    xml.append(headerAttributes).append(">").append(headerChildren);
    xml.append("</presetbrowserresultlistheader>");
    xml.append(R"(<zoomablecomponent title="PRL Zoom" x="0" y="40" w="400" h="300" )");
    xml.append(R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="PRL Body">)");
    xml.append(R"(<presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="300" )");
    xml.append(kStyleAttributes).append(" ").append(listAttributes);
    xml.append("/></zoomablecomponent>");
    xml.append(R"(<message-popup title="MessagePopup" x="100" y="100" w="300" h="200">)");
    xml.append(R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)");
    xml.append(R"(<smartcomponent title="MessagePopup Title Icon" x="0" y="0" w="30" h="30"/>)");
    xml.append(R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)");
    xml.append(R"(<ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>)");
    xml.append(R"(<ibutton title="MessagePopup Buttons 2" x="110" y="170" w="80" h="20"/>)");
    xml.append("</message-popup>");
    if (textInput)
        xml.append(R"(<testtextinputpopup title="TextInputPopup" x="0" y="0" w="10" h="10"/>)");
    xml.append("</gui>");
    return xml;
}

void PresetBrowserFixture::Build(const std::string& xml)
{
    Build(xml, {});
}

void PresetBrowserFixture::Build(
    const std::string& xml,
    const std::function<void(JuceKestavoLib::DeclarativeUI::CreatorCatalogue&)>& registerMore)
{
    // Capturing by reference is enough, as prepare is called before BuildWithBuilder returns. The
    // one-argument overload passes an empty function, hence the test.
    BuildWithBuilder(xml,
                     [&registerMore](TestUiBuilder& builder)
                     {
                         if (registerMore)
                             registerMore(builder.GetCreatorCatalogue());
                     });
}

void PresetBrowserFixture::BuildWithBuilder(const std::string& xml,
                                            const std::function<void(TestUiBuilder&)>& prepare)
{
    // References obtained earlier through Get or Builder dangle from here on.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<TestUiBuilder>(mRoot, nullptr, mManager);
    auto& catalogue = mBuilder->GetCreatorCatalogue();
    JuceKestavoLib::RegisterFrameWidgets(catalogue);
    JuceKestavoLib::RegisterBasicWidgets(catalogue);
    JuceKestavoLib::RegisterDialogWidgets(catalogue);
    JuceKestavoLib::RegisterDisplayWidgets(catalogue);
    JuceKestavoLib::RegisterBrowserPageWidgets(catalogue);
    mBuilder->AddFactory(
        "testtextinputpopup",
        [](const XmlNode*, const std::string& name, JuceKestavoLib::DeclarativeUI::SShared&)
            -> JuceKestavoLib::DeclarativeUI::SmartComponent*
        { return new TestTextInputPopup(name); });
    // Runs after the standard registrations and before the XML is read, so tags added here can be
    // used in it.
    if (prepare)
        prepare(*mBuilder);
    mBuilder->Build(xml);
}

void PresetBrowserFixture::FillResults(JuceKestavoLib::PresetsResultList& list)
{
    mController->RefreshResults(true, false);
    list.mRows.clear();
    for (const JuceKestavoLib::PresetResultRow& result : Model().mResultRows)
    {
        JuceKestavoLib::SBrowserRow row;
        row.mName = result.id.name;
        // A preset of type "Pad" with no subtype shows "Pad"; with subtype "Soft" it shows "Soft".
        row.mTypeText = result.id.subtype.empty() ? result.id.type : result.id.subtype;
        row.mThirdText = result.id.soundDesigner;
        row.mLiked = result.id.isFavorite;
        row.mFeatured = result.featured;
        list.mRows.push_back(row);
    }
    list.RowsChanged();
}

// Matches the exact name and gives the first of duplicates. The index follows the order of the
// last query, not that of the fixture table.
int32_t PresetBrowserFixture::RowOf(const std::string& name)
{
    const auto& rows = Model().mResultRows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id.name == name)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace Kestavo::TestSupport
