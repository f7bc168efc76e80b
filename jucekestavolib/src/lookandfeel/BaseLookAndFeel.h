#pragma once

#include "Utils/BasicShared.h"
#include "xml_tools.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The editor's JUCE look-and-feel: the flat dark drawing of popup menus, combo boxes, scroll
 * bars, buttons and window frames, with colours from the named-colour table, a few tuning
 * constants and texts that look-and-feel XML may change, the editor's menu and symbol fonts, and
 * glow drawing helpers. The global instance is ALookAndFeel; a smart component with its own
 * "lookandfeel" element owns a copy of the look-and-feel it would otherwise use.
 * @thread message
 */
class BaseLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** Called for every "colour" element with its name as written and its colour. */
    using ColourHandler = std::function<void(const std::string& name, juce::Colour colour)>;

    /** "xmlfile" chains are followed at most this many files deep. */
    static constexpr size_t kMaxXmlFileDepth = 16;

    /** The font files the look-and-feel asks for in the resources' "fonts/" folder: Font
        Awesome (icons), Kestavo.ttf (symbols) and Inter (menus). */
    static constexpr std::array<const char*, 3> kFontFiles{"fontawesome-webfont.ttf", "Kestavo.ttf",
                                                           "Inter-Regular.otf"};

    explicit BaseLookAndFeel(std::string name = {});

    /** A look-and-feel that starts from another one's colours (CopiedColourIds) and, for a
        BaseLookAndFeel, its toggle drawing, tables and popup menu font. */
    BaseLookAndFeel(std::string name, const juce::LookAndFeel& source);

    ~BaseLookAndFeel() override;

    /**
     * Applies a look-and-feel element: "colour" (name, value: to the handler), "constants" and
     * "string" (name, value: a known key of the tables), "user_togglebutton" (own toggle
     * drawing) and "xmlfile" (filename: the first "lookandfeel" of that file's "rootnode"), in
     * document order. A null node does nothing. Throws CException for anything else; the
     * elements before the failing one stay applied. Gives true.
     */
    virtual bool InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context);
    virtual bool InitFromXML(const XmlNode* node, const DeclarativeUI::BasicShared& context,
                             const ColourHandler& handler);

    /** Font Awesome; a plain font of height 15 (logged) when it cannot be loaded. */
    virtual juce::Font GetIconFont();
    /** Inter at the point height of "popupmenu-item-height"; JUCE's default font at that
        height (logged) when Inter cannot be loaded. */
    virtual juce::Font GetMenuTextFont();
    /** Our symbol font Kestavo.ttf; a plain font of height 15 (logged) when it cannot be
        loaded. */
    virtual juce::Font GetSymbolFont();
    virtual void SetPopupMenuFont(const juce::Font& font);

    /** Four soft strokes around the path, widest and faintest first. */
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                          juce::Colour colour);
    /** Four strokes with the gradient, its alpha faded further for each wider stroke. */
    virtual void DrawGradientGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                  juce::ColourGradient gradient);
    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& path, float strokeWidth,
                                    float glowWidth, juce::Colour colour);
    virtual void StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& path,
                                            float strokeWidth, float glowWidth,
                                            const juce::ColourGradient& gradient);
    virtual void StrokePathTypeWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                        juce::Colour colour,
                                        const juce::PathStrokeType& strokeType);
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& path, float glowWidth,
                                  juce::Colour colour);

    /** The JUCE colours of the editor's defaults (named colours read now). */
    virtual void SetDefaultColours();

    /** Sets the JUCE colours a named colour drives; throws CException for a name outside
        LookAndFeelColourIds. */
    void SetLookAndFeelColour(const std::string& name, juce::Colour colour);

    /** The popup menu font becomes the menu text font scaled. */
    void SetScale(float scale);

    /** Reads the look-and-feel of another XML file found in the resource folders; a missing
        file is logged and ignored, a chain that leads back to a file being read throws. */
    void ReadXmlFileLookAndFeel(const XmlNode* element, const DeclarativeUI::BasicShared& context,
                                const ColourHandler& handler);

    /** A tuning constant (0 for an unknown key) and a text (empty for an unknown key). */
    float GetConstant(std::string_view key) const;
    const std::string& GetString(std::string_view key) const;

    bool UsesJuceToggleDrawing() const { return mUseJuceToggleDrawing; }

    const std::string& GetName() const { return mName; }

    /**
     * A text field's caret: JUCE's, except that its blink timer runs only while its field has the
     * keyboard focus (JUCE's blinks, hidden, in every field of the editor).
     */
    class Caret : public juce::CaretComponent
    {
    public:
        static constexpr int kBlinkMs = 380; // JUCE's

        explicit Caret(juce::Component* keyFocusOwner);
        ~Caret() override;

        Caret(const Caret&) = delete;
        Caret& operator=(const Caret&) = delete;

        void setCaretPosition(const juce::Rectangle<int>& characterArea) override;

        bool IsBlinking() const { return mBlink.isTimerRunning(); }

    private:
        struct Blink : juce::Timer
        {
            explicit Blink(Caret& caret)
                : mCaret(caret)
            {
            }

            void timerCallback() override { mCaret.Tick(); }

            Caret& mCaret;
        };

        bool HasFocus() const;
        bool IsShown() const;
        void Tick();

        juce::Component* mOwner;
        Blink mBlink;
    };

    /** A Caret for the field. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    // juce::LookAndFeel drawing, see BaseLookAndFeelDrawing.cpp.
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                       bool isMouseOver, bool isMouseDown) override;
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height,
                             int buttonDirection, bool isScrollbarVertical, bool isHighlighted,
                             bool isDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isHighlighted,
                        bool isDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isHighlighted,
                          bool isDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area,
                                  juce::Colour colour, bool isOpen, bool isMouseOver) override;
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int width, int height,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    void drawCornerResizer(juce::Graphics&, int width, int height, bool isMouseOver,
                           bool isMouseDragging) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;

private:
    void SetUpCloseButtonImages();
    juce::Font LoadFontOrFallback(std::string_view fileName, juce::Font fallback);

    std::string mName;
    bool mUseJuceToggleDrawing = true;
    std::map<std::string, float, std::less<>> mConstants;
    std::map<std::string, std::string, std::less<>> mStrings;
    juce::Font mPopupMenuFont;
    std::array<std::unique_ptr<juce::DrawableText>, 3> mCloseButtonImages;
    // The canonical paths of the "xmlfile" files being read, outermost first.
    std::vector<std::string> mXmlFileChain;
};
} // namespace Kestavo::JuceKestavoLib
