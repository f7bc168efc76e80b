#include "Midi/JuceMidiOutputPortFactory.h"

#include "CLog.h"

#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
std::unique_ptr<IMidiOutputPort> OpenJuceOutput(const juce::String& identifier)
{
    try
    {
        std::unique_ptr<juce::MidiOutput> output = juce::MidiOutput::openDevice(identifier);
        if (output == nullptr)
        {
            throw std::runtime_error("Couldn't open port");
        }
        return std::make_unique<JuceMidiOutputPort>(std::move(output));
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
        return nullptr;
    }
}
} // namespace

JuceMidiOutputPort::JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> output)
    : mOutput(std::move(output))
{
}

bool JuceMidiOutputPort::LockPort()
{
    return mOutput != nullptr;
}

bool JuceMidiOutputPort::UnlockPort()
{
    return mOutput != nullptr;
}

bool JuceMidiOutputPort::SendDataNow(const juce::MidiMessage& message)
{
    if (mOutput == nullptr)
    {
        return false;
    }
    mOutput->sendMessageNow(message);
    return true;
}

bool JuceMidiOutputPort::SendBufferNow(const juce::MidiBuffer& buffer)
{
    if (mOutput == nullptr)
    {
        return false;
    }
    try
    {
        for (const juce::MidiMessageMetadata event : buffer)
        {
            mOutput->sendMessageNow(event.getMessage());
        }
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
        return false;
    }
}

bool JuceMidiOutputPort::SendSoftDisconnect()
{
    return mOutput != nullptr;
}

bool JuceMidiOutputPort::CanSpeak()
{
    return mOutput != nullptr;
}

int32_t JuceMidiOutputPort::GetLockState()
{
    return 0;
}

std::unique_ptr<IMidiOutputPort>
JuceMidiOutputPortFactory::OpenPortByIdentifier(const juce::String& identifier)
{
    return OpenJuceOutput(identifier);
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::OpenPortByIndex(int32_t portIndex)
{
    juce::String identifier;
    try
    {
        // An index outside the list gives JUCE's empty entry, which opens nothing.
        identifier = juce::MidiOutput::getAvailableDevices()[portIndex].identifier;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
        return nullptr;
    }
    return OpenJuceOutput(identifier);
}

std::string JuceMidiOutputPortFactory::GetOpenFailureMessage(const std::string& portName) const
{
    return "Couldn't open port " + portName + ".";
}
} // namespace Kestavo::ZuzevuvEda
