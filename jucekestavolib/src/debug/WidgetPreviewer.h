#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo
{
struct XmlDocument;
} // namespace Kestavo

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
class UIBuilder;
} // namespace DeclarativeUI

namespace Debug
{
/**
 * The live preview of GUI XML text: one widget element and the predefined styles it uses, built
 * into a preview component by a new builder of the plug-in (IPresetManager::CreateUIBuilder), so
 * that it looks exactly as in the editor. The plug-in's whole GUI file ("<module>_gui.xml" in the
 * resources folder) gives the constants, styles and templates; only the widget is built, centred
 * in the component. The builder of the last preview is kept until the next one.
 *
 * The text is made of the widget with " check-bounds=\"0\"" in its start tag (a widget larger
 * than the preview still builds), each `predefined-style="name"` replaced by the attributes of
 * that style and of its parents, the main editor's numeric constants written as numbers (except
 * "PW", "PH", "PXE", "PYE", "FILL"), and the bindings (loop variables) substituted in the
 * editor's variable syntax, all inside a "components" element of the preview's size.
 * @thread message
 */
class WidgetPreviewer
{
public:
    static constexpr const char* kOpening =
        "<components title=\"GUI\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">";
    static constexpr const char* kClosing = "<smartcomponent title=\"Toolbar_bottom_BG\" x=\"0\" "
                                            "y=\"0\" w=\"PW\" h=\"PH\" hide=\"1\" /> </components>";
    static constexpr const char* kMessageElement =
        "<smartcomponent title=\"message\" center-x=\"PW/2\" center-y=\"PH/2\" w=\"FILL\" "
        "h=\"20\" text-color=\"BABABA\" font-size=\"20\" text=\"No widget to show\"/>";
    static constexpr const char* kNoWidget = "No widget to show";
    static constexpr const char* kNotAvailable = "Preview not available";
    static constexpr const char* kCheckBounds = " check-bounds=\"0\"";
    /** A style chain ends at the first name met twice, and after this many names. */
    static constexpr size_t kMaxStyleChain = 32;
    /** At most this many style texts make one style attribute text. */
    static constexpr size_t kMaxStyleTexts = 1024;

    using Bindings = std::map<std::string, std::string>;

    /** The numbers and colours the directives around a widget set (a "with", a loop): the
        preview defines them around the widget with a "with" of its own. */
    struct Values
    {
        std::map<std::string, double> mDoubles;
        std::map<std::string, uint32_t> mColours;

        bool empty() const { return mDoubles.empty() && mColours.empty(); }
    };

    /** Neither is owned; the preset manager may be null (no preview is built then). */
    WidgetPreviewer(IPresetManager* presetManager, DeclarativeUI::SmartComponent& preview);
    ~WidgetPreviewer();

    WidgetPreviewer(const WidgetPreviewer&) = delete;
    WidgetPreviewer& operator=(const WidgetPreviewer&) = delete;

    /** Rebuilds the preview; an empty text changes nothing. A text that does not parse shows
        the parse error, a widget the builder refuses "Preview not available". */
    void Preview(const std::string& componentText, const std::vector<std::string>& styles,
                 const Bindings& bindings, const Values& values = {});

    /** The preview document's text; `shared` is the main editor's build context (null: none,
        variables in braces). Throws CException for a malformed variable reference. */
    static std::string BuildPreviewText(std::string text, const std::vector<std::string>& styles,
                                        const Bindings& bindings,
                                        const DeclarativeUI::SShared* shared,
                                        const Values& values = {});

    /** The preview document parsed from that text, its widget (inside the values' "with")
        centred: the first attribute "x" becomes center-x="PW/2", the first "y" center-y="PH/2".
        A widget with neither (a template instance) is centred once built. Throws CException for
        a text that does not parse. */
    static std::unique_ptr<XmlDocument> BuildPreviewDocument(const std::string& text,
                                                             bool* centred = nullptr);

    /** The attributes that replace `predefined-style="name"`: every style titled name (before
        its ":"), in list order, each followed by its parent's. */
    static std::string StyleAttributeText(const std::string& name,
                                          const std::vector<std::string>& styles);

    /** The style's XML less its first 18 characters, its "title" attribute and its first "/>". */
    static std::string StyleAttributes(const std::string& style);

    /** The plug-in's GUI file. */
    const std::string& GetGuiFilePath() const { return mGuiFilePath; }

    /** The builder of the last preview; null before the first. */
    DeclarativeUI::UIBuilder* GetBuilder() const { return mBuilder.get(); }

    DeclarativeUI::SmartComponent& GetPreviewComponent() const { return mPreview; }

private:
    static void AppendStyleText(const std::string& name, const std::vector<std::string>& styles,
                                std::vector<std::string>& chain, size_t& appended,
                                std::string& result);
    void ShowMessage(const std::string& text);
    // What a template instance built, moved as one to the middle of the preview.
    void CentreBuiltWidgets();

    std::string mModuleName;
    std::string mGuiFilePath;
    IPresetManager* mPresetManager;
    std::unique_ptr<DeclarativeUI::UIBuilder> mBuilder;
    DeclarativeUI::SmartComponent& mPreview;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
