#include "Midi/SingleMidiOutputPortFactory.h"

#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kNotLoadable = "Cannot locate the SingleMidiOut shared lib";

/** Why a file of these owner and mode bits may not be loaded; null when it may. */
const char* OwnerOrModeProblem(const struct stat& status)
{
    if (status.st_uid != geteuid() && status.st_uid != 0)
    {
        return "not owned by you or root";
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        return "writable by group or others";
    }
    return nullptr;
}

/**
 * Why the open file of `size` bytes is no shared object for this machine, or null. The dynamic
 * loader maps the loadable segments as the program headers say: a segment that lies beyond the end
 * of a cut file would fault in the loader (SIGBUS) instead of failing, so every one must fit.
 */
const char* ElfProblem(int descriptor, uint64_t size)
{
    Elf64_Ehdr header = {};
    if (size < sizeof(header) ||
        pread(descriptor, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)))
    {
        return "too short for an ELF object";
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    {
        return "not an ELF object";
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != EM_X86_64)
    {
        return "an ELF object for another machine";
    }
    if (header.e_type != ET_DYN)
    {
        return "not a shared object";
    }
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 || header.e_phoff > size ||
        (size - header.e_phoff) / sizeof(Elf64_Phdr) < header.e_phnum)
    {
        return "its program headers lie outside the file";
    }
    for (uint16_t i = 0; i < header.e_phnum; ++i)
    {
        Elf64_Phdr segment = {};
        const off_t offset = static_cast<off_t>(header.e_phoff + i * sizeof(Elf64_Phdr));
        if (pread(descriptor, &segment, sizeof(segment), offset) !=
            static_cast<ssize_t>(sizeof(segment)))
        {
            return "its program headers cannot be read";
        }
        if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) &&
            (segment.p_offset > size || size - segment.p_offset < segment.p_filesz))
        {
            return "cut short: a segment lies beyond its end";
        }
    }
    return nullptr;
}

/**
 * Why the library at `path` may not be loaded into the host, or empty. Its folder may be changed
 * only by its owner (the user or root), so the file checked is the file dlopen then reads.
 */
std::string LibraryFileProblem(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        return errno == ELOOP ? "a symbolic link" : std::string("cannot open: ") + strerror(errno);
    }
    struct stat status = {};
    const char* problem = nullptr;
    if (fstat(descriptor, &status) != 0)
    {
        problem = "cannot read its status";
    }
    else if (!S_ISREG(status.st_mode))
    {
        problem = "not a regular file";
    }
    else if ((problem = OwnerOrModeProblem(status)) == nullptr)
    {
        problem = ElfProblem(descriptor, static_cast<uint64_t>(status.st_size));
    }
    close(descriptor);
    if (problem != nullptr)
    {
        return problem;
    }
    const std::string folder = GetFolderOfPath(path);
    struct stat folderStatus = {};
    if (folder.empty() || stat(folder.c_str(), &folderStatus) != 0 ||
        !S_ISDIR(folderStatus.st_mode))
    {
        return "its folder cannot be read";
    }
    if (const char* folderProblem = OwnerOrModeProblem(folderStatus))
    {
        return std::string("its folder is ") + folderProblem;
    }
    return {};
}
} // namespace

SingleMidiOutputPort::SingleMidiOutputPort(int32_t portIndex, SingleMidiOutputPortFactory* factory)
    : mPortIndex(portIndex)
    , mFactory(factory)
{
}

SingleMidiOutputPort::~SingleMidiOutputPort()
{
    // Until close has returned this object is the library's user data: it may still call back.
    if (mPortIndex >= 0 && mFactory != nullptr)
    {
        static_cast<void>(mFactory->mClosePort(mNativeHandle, mPortIndex));
    }
}

bool SingleMidiOutputPort::LockPort()
{
    return mFactory->mLockPort(mNativeHandle, mPortIndex);
}

bool SingleMidiOutputPort::UnlockPort()
{
    return mFactory->mUnlockPort(mNativeHandle, mPortIndex);
}

bool SingleMidiOutputPort::SendDataNow(const juce::MidiMessage& message)
{
    if (mPortIndex < 0)
    {
        return false;
    }
    return mFactory->mSendDataNowToPort(mNativeHandle, mPortIndex, message.getRawData(),
                                        message.getRawDataSize());
}

bool SingleMidiOutputPort::SendBufferNow(const juce::MidiBuffer& buffer)
{
    try
    {
        for (const juce::MidiMessageMetadata event : buffer)
        {
            // On the heap only for events longer than 8 bytes.
            const juce::MidiMessage message(event.data, event.numBytes);
            if (!SendDataNow(message))
            {
                return false;
            }
        }
        return true;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
        return false;
    }
}

bool SingleMidiOutputPort::SendSoftDisconnect()
{
    return mFactory->mSendSoftDisconnect(mNativeHandle, mPortIndex);
}

bool SingleMidiOutputPort::CanSpeak()
{
    return mFactory->mCanSpeak(mNativeHandle, mPortIndex);
}

int32_t SingleMidiOutputPort::GetLockState()
{
    return mFactory->mGetLockState(mNativeHandle, mPortIndex);
}

SingleMidiOutputPortFactory::SingleMidiOutputPortFactory(Notification notification)
    : mNotification(std::move(notification))
{
    // "ERROR : unable to find singlemidiout folder" when no shared folder holds it.
    std::string path;
    try
    {
        path = Resources::GetInstance().FindLibraryFile(mLibraryName);
    }
    catch (const std::runtime_error& error)
    {
        throw SingleMidiOutLibraryNotFound(error.what());
    }
    if (const std::string problem = LibraryFileProblem(path); !problem.empty())
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "SingleMidiOut library refused: ", path, ": ",
                  problem);
        throw std::runtime_error(kNotLoadable);
    }
    if (!mLibrary.LoadLib(path.c_str()))
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "SingleMidiOut library not loaded: ", mLibrary.GetLastError());
        throw std::runtime_error(kNotLoadable);
    }
    CLog::Log(kMidiCategory, LogLevel::Debug, "SingleMidiOut file loaded succesfully !\n");

    // A throw from here on releases the library with mLibrary.
    mOpenPort =
        mLibrary.GetFunctionOrThrow<SingleMidiOutOpenPortFunction>("SingleMidiOutput_OpenPort");
    mIsPortOpened = mLibrary.GetFunctionOrThrow<SingleMidiOutIsPortOpenedFunction>(
        "SingleMidiOutput_IsPortOpened");
    mClosePort =
        mLibrary.GetFunctionOrThrow<SingleMidiOutClosePortFunction>("SingleMidiOutput_ClosePort");
    mSendDataNowToPort = mLibrary.GetFunctionOrThrow<SingleMidiOutSendDataNowToPortFunction>(
        "SingleMidiOutput_SendDataNowToPort");
    mSendSoftDisconnect = mLibrary.GetFunctionOrThrow<SingleMidiOutSendSoftDisconnectFunction>(
        "SingleMidiOutput_SendSoftDisconnect");
    mCanSpeak =
        mLibrary.GetFunctionOrThrow<SingleMidiOutCanSpeakFunction>("SingleMidiOutput_CanSpeak");
    mGetLockState = mLibrary.GetFunctionOrThrow<SingleMidiOutGetLockStateFunction>(
        "SingleMidiOutput_GetLockState");
    mLockPort =
        mLibrary.GetFunctionOrThrow<SingleMidiOutLockPortFunction>("SingleMidiOutput_LockPort");
    mUnlockPort =
        mLibrary.GetFunctionOrThrow<SingleMidiOutUnlockPortFunction>("SingleMidiOutput_UnlockPort");
}

std::unique_ptr<IMidiOutputPort>
SingleMidiOutputPortFactory::OpenPortByIdentifier(const juce::String& /*identifier*/)
{
    return nullptr;
}

std::unique_ptr<IMidiOutputPort> SingleMidiOutputPortFactory::OpenPortByIndex(int32_t portIndex)
{
    try
    {
        auto port = std::make_unique<SingleMidiOutputPort>(portIndex, this);
        // A negative index names no device: the library is not asked, so no port of its own is
        // left open behind a port object that would never close it.
        if (portIndex >= 0)
        {
            port->mNativeHandle = mOpenPort(portIndex, &PortStateCallback, port.get());
        }
        if (port->mNativeHandle < 0)
        {
            // Nothing was opened: the object goes without a close.
            port->mPortIndex = -1;
            throw std::runtime_error("Can't open output midi port " + std::to_string(portIndex));
        }
        return port;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
        return nullptr;
    }
}

std::string SingleMidiOutputPortFactory::GetOpenFailureMessage(const std::string& portName) const
{
    return "To enjoy full controller integration with feedback, please disable the MIDI Port "
           "called " +
           portName + " in the DAW's MIDI Out preferences, then click Retry.";
}

void SingleMidiOutputPortFactory::PortStateCallback(void* userData, bool portState)
{
    if (userData == nullptr)
    {
        return;
    }
    const SingleMidiOutputPortFactory* factory =
        static_cast<const SingleMidiOutputPort*>(userData)->mFactory;
    if (factory == nullptr || !factory->mNotification)
    {
        return;
    }
    // The library's thread is no place for an exception.
    try
    {
        factory->mNotification(portState ? 1 : 0);
    }
    catch (const std::exception& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, error.what());
    }
    catch (...)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "port state notification failed");
    }
}
} // namespace Kestavo::ZuzevuvEda
