#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/basic/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A text box bound to one parameter ("textbox" with "param"): it shows the parameter's value and
 * writes committed text back. A data parameter holds bytes: the text itself for the string types,
 * an unsigned 32-bit little-endian number for "dec" and "hex". A discrete parameter's item index
 * is typed as a number, shifted by the discrete offset. The first commit the user makes opens an
 * edit gesture; validation (Return, Escape, a focus loss after a click outside) closes it.
 * @thread message
 */
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ~TextBoxControlled() override;

    /**
     * The bound box of a "textbox" element: its parameter attributes, the checks (a parameter
     * that is neither data nor discrete, a discrete one with a string type: CException naming the
     * component), the binding options, then the current value shown.
     */
    static std::unique_ptr<TextBoxControlled> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared,
                                                     const TextBoxAttributes& attributes);

    /** The bytes of a committed text: the text for the string types, 4 little-endian bytes for
        the numbers (empty when the text has no digits; logged, never thrown). */
    static std::vector<uint8_t> EncodeText(const std::string& text, TextBoxDataType dataType);

    /** The text of the parameter's current value. */
    std::string TextFromParameter();

    bool IsEditInProgress() const { return mEditInProgress; }

    // TextBox.
    /** A text set by the program is written inside an edit gesture of its own, unless the
        user's gesture is open. */
    void SetText(std::string_view text) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    void NotifyTextValidated(bool validated) override;
    void OnTextApplied() override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

private:
    void ShowParameter();
    void WriteDiscrete(const std::string& text);
    /** Opens the edit gesture at the first write of a user's commit. */
    void BeginGestureIfUserEdit();

    bool mEditInProgress = false;
    std::unique_ptr<StringSignal> mTextUpdated;
};
} // namespace Kestavo::JuceKestavoLib
