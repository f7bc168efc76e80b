#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/builder/IDiscreteConverter.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The value an item of a converter carries, from its "type" attribute. */
enum class DiscreteValueType
{
    String,       // "string": the text, on "StringChanged"
    Color,        // "color": the second text (8 lowercase hex digits, alpha first), "ColorChanged"
    Int,          // "int": the first integer, "IntChanged"
    Double,       // "double": the first double, "DoubleChanged"
    StringInt,    // "string_int": text and first integer, "StringIntChanged"
    IntInt,       // "int_int": first and second integer, "IntIntChanged"
    IntIntInt,    // "int_int_int": three integers, "IntIntIntChanged"
    DoubleDouble, // "double_double": first and second double, "DoubleDoubleChanged"
    Gradient,     // "gradient": the second text (the gradient's text form), "GradientChanged"
};

/** One "child" of a converter; the fields its type does not use stay empty or zero. */
struct DiscreteItem
{
    std::string mText;
    std::string mSecondText;
    int32_t mFirstInt = 0;
    int32_t mSecondInt = 0;
    int32_t mThirdInt = 0;
    double mFirstDouble = 0.0;
    double mSecondDouble = 0.0;
    /** Keeps its index; converting it emits nothing. */
    bool mIgnored = false;
};

/**
 * A "discrete_signal_converter" of the actions section: turns an item index, received on
 * "Convert" (or every index in turn on "ConvertVoid"), into the value of that item, emitted on the
 * one output signal of its type. The output signals exist once a connection asks for them. A
 * converter never throws while converting: indexes outside the list, ignored items, a disabled
 * converter and signals nobody asked for emit nothing, and a failing slot downstream is logged.
 * @thread message
 */
class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public DeclarativeUI::ISmartComponentListener,
                                public DeclarativeUI::IDiscreteConverter
{
public:
    DiscreteSignalConverter(const std::string& name, DiscreteValueType type,
                            std::vector<DiscreteItem> items);
    ~DiscreteSignalConverter() override;

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Creates the output signal of that name (any of the nine). */
    bool CreateSignalOnDemand(const std::string& name) override;

    /**
     * Connects the source's signal to "ConvertVoid" (no arguments) or "Convert" (any other);
     * a signal the source does not have throws "this signal is not registered: " + name.
     */
    virtual bool ConnectInputSignal(DeclarativeUI::Signals& source, const std::string& signalName);

    /** Connects the type's output signal to the target's slot text. */
    virtual bool ConnectOutputSlot(DeclarativeUI::Slots& target, const std::string& slotText);

    bool ConnectInput(DeclarativeUI::Signals& owner, const std::string& signalName) final
    {
        return ConnectInputSignal(owner, signalName);
    }

    bool ConnectOutput(DeclarativeUI::Slots& owner, const std::string& slotText) final
    {
        return ConnectOutputSlot(owner, slotText);
    }

    /**
     * The type and the items of a converter element. `parameterBound` only chooses the class
     * named in the messages ("[discrete_param_converter] ..." or "[discrete_signal_converter]").
     * Throws CException for a missing or unknown type, an ignored child with a value and the
     * readers' faults.
     */
    static void GetTypeAndChildrenInfo(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared, bool parameterBound,
                                       DiscreteValueType& type, std::vector<DiscreteItem>& items);

    /** The name of the output signal of a type. */
    static std::string_view GetSignalName(DiscreteValueType type);

    /** Emits the item's value (see the class comment). */
    void Convert(int index);

    DiscreteValueType GetValueType() const { return mType; }

    const std::vector<DiscreteItem>& GetItems() const { return mItems; }

    bool IsEnabled() const { return mEnabled; }

protected:
    /** Items made after construction (the parameter converter's items from its parameter). */
    std::vector<DiscreteItem>& EditItems() { return mItems; }

private:
    void RegisterConverterSlots();
    void ChangeChildValue(int index, const std::function<void(DiscreteItem&)>& change);

    DiscreteValueType mType;
    std::vector<DiscreteItem> mItems;
    bool mEnabled = true;

    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mStringChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mColorChanged;
    std::unique_ptr<boost::signals2::signal<void(int)>> mIntChanged;
    std::unique_ptr<boost::signals2::signal<void(double)>> mDoubleChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int)>> mStringIntChanged;
    std::unique_ptr<boost::signals2::signal<void(int, int)>> mIntIntChanged;
    std::unique_ptr<boost::signals2::signal<void(int, int, int)>> mIntIntIntChanged;
    std::unique_ptr<boost::signals2::signal<void(double, double)>> mDoubleDoubleChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mGradientChanged;
};

/**
 * A "discrete_constant_converter": emits its "constant" item as soon as its output is connected,
 * then converts like a signal converter.
 * @thread message
 */
class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& name, DiscreteValueType type,
                              std::vector<DiscreteItem> items);

    /** Throws for a "constant" that is missing, negative or above the item count. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Connects, then emits the constant's item whatever the connection's result. */
    bool ConnectOutputSlot(DeclarativeUI::Slots& target, const std::string& slotText) override;

    int32_t GetConstant() const { return mConstant; }

private:
    int32_t mConstant = -1;
};

/**
 * A "discrete_param_converter": the index is the item index of a discrete parameter, emitted on
 * every change of it (unless "signal_on_param_changed" is false) and once the whole GUI is
 * built; the slots "SetParamValue" (item index) and "SetParamValue_<i>" write the parameter.
 * Without children, an "int" converter gets the items 0 .. n - 1 and a "string" converter the
 * parameter's item names.
 * @thread message
 */
class DiscreteParamConverter : public DeclarativeUI::IViewControlled, public DiscreteSignalConverter
{
public:
    /** Throws when the parameter is not discrete or its item count differs from the items'. */
    DiscreteParamConverter(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                           DiscreteValueType type, std::vector<DiscreteItem> items);

    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared,
           DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
           bool signalOnParamChanged);

    void UpdateViewFromModel(int32_t id) override;
    void onAllGUILoaded() override;

    /** Converts the parameter's current item index. */
    void ConvertAndSignalParam();

    /** Writes item index / (n - 1) (0 for one item) to the parameter, notified; indexes
        outside 0 .. n - 1 write nothing. */
    void SetParamValue(int index);

    void SetSignalOnParamChanged(bool signal) { mSignalOnParamChanged = signal; }

    bool IsSignalOnParamChanged() const { return mSignalOnParamChanged; }

private:
    int32_t mParamId;
    bool mSignalOnParamChanged = true;
};
} // namespace Kestavo::JuceKestavoLib
