#pragma once

#include "CSingleton.h"
#include "math/mapping/ValueRange.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IViewControlled;
} // namespace DeclarativeUI

/** One parameter of the basic set; the defaults are those of the table's default descriptor. */
struct BasicParameterDescriptor
{
    /** The data bytes were given. */
    bool mDataSet = false;
    std::int32_t mFirstInteger = 0;
    /** The parameter's kind value for presets. */
    std::int32_t mSecondInteger = -1;
    /** Also the key under which presets store the parameter. */
    std::string mName;
    std::string mSecondName;
    /** The displayed value is the step index. */
    bool mDiscrete = false;
    bool mSecondFlag = true;
    float mDefaultValue = 0.5f;
    /** Normalized. */
    float mValue = 0.5f;
    /** Appended to value texts after a blank. */
    std::string mUnit;
    std::vector<std::string> mFirstTextList;
    /** One name per step. */
    std::vector<std::string> mValueNames;
    /** Maps the value to the displayed value; linear over 0 .. 1 unless set. */
    MappingTools::ValueRange mValueRange;
    std::string mTextValue = "Hello world !";
    /** Told the parameter id on changes; not owned. */
    std::set<DeclarativeUI::IViewControlled*> mListeners;
    /** A copy of the last data given; its length always fits 32 bits. */
    std::vector<std::uint8_t> mData;
    std::int32_t mThirdInteger = -1;
};

/**
 * The process-wide table of the basic parameter set: descriptors by parameter id, in id order,
 * and the default descriptor that answers every id without one. Writes to an id without a
 * descriptor are ignored. GetInstance is safe from any thread; everything else runs on the
 * message thread with the widgets.
 */
class BasicParametersDescriptors : public CSingleton<BasicParametersDescriptors>
{
public:
    using Map = std::map<std::uint32_t, BasicParameterDescriptor>;

    /** The largest data accepted: its length is kept in 32 bits. */
    static constexpr std::size_t kMaxDataBytes = 0xFFFFFFFFu;

    ~BasicParametersDescriptors() override = default;

    /** Registers (or replaces) the descriptor of an id; listeners already registered on it
        stay. */
    void AddDescriptor(std::uint32_t id, BasicParameterDescriptor descriptor);

    /** The descriptor of an id, else the default one. */
    const BasicParameterDescriptor& Get(std::uint32_t id) const;

    /** Null for an id without a descriptor. */
    BasicParameterDescriptor* Find(std::uint32_t id);

    const Map& GetDescriptors() const { return mDescriptors; }

    const BasicParameterDescriptor& GetDefaultDescriptor() const { return mDefault; }

    /** Sets the value; with notify each listener of the descriptor is told the id. */
    void SetValue(std::uint32_t id, float value, bool notify);
    /** Copies the bytes (none clears them) and marks the data set; with notify each listener
        is told the id. False, with nothing changed, for an unknown id or data of more than
        kMaxDataBytes. */
    bool SetData(std::uint32_t id, const std::uint8_t* data, std::size_t length, bool notify);

    /** Adds the listener once; nothing for an unknown id or a null listener. */
    void AddListener(std::uint32_t id, DeclarativeUI::IViewControlled* listener);
    void RemoveListener(std::uint32_t id, DeclarativeUI::IViewControlled* listener);

private:
    friend class CSingleton<BasicParametersDescriptors>;

    BasicParametersDescriptors() = default;

    void Notify(std::uint32_t id, const BasicParameterDescriptor& descriptor) const;

    Map mDescriptors;
    std::string mText;
    BasicParameterDescriptor mDefault;
};
} // namespace Kestavo::JuceKestavoLib
