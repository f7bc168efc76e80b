#pragma once
// The plug-in's side of NKS under VST3: the two interfaces an NKS host asks the component for.
// Our own declaration of what the controller answers, beside the host side that
// NKSHostNotifier.h declares. The interface ids are ours, written literally: a host that looks
// for other ids does not find these interfaces.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace nks
{
/** The id of INKSMetadataPlugin, 16 bytes. */
inline constexpr Steinberg::TUID kNKSMetadataPluginIid = {
    '\x56', '\x4C', '\x54', '\x52', '\x4E', '\x4B', '\x53', '\x4D',
    '\x3A', '\x91', '\x0C', '\x27', '\xE4', '\x5B', '\x18', '\x02'};

/** The id of INKS1Plugin, 16 bytes. */
inline constexpr Steinberg::TUID kNKS1PluginIid = {'\x56', '\x4C', '\x54', '\x52', '\x4E', '\x4B',
                                                   '\x53', '\x31', '\x7D', '\x26', '\xB0', '\x4A',
                                                   '\x19', '\xC8', '\x63', '\x05'};

/**
 * Descriptive information on parameters and their navigation pages, written as one MessagePack
 * document. @thread any (the host's)
 */
class INKSMetadataPlugin : public Steinberg::FUnknown
{
public:
    /** Writes the document to the stream with one write: kResultOk, else kResultFalse (null
        stream, a document that could not be made, a failed or short write). */
    virtual Steinberg::tresult PLUGIN_API WriteNKSMetadata(Steinberg::IBStream* stream) = 0;
};

/**
 * The host's requests of NKS version 1: an identifier (two letters in the upper half, a code in
 * the lower half), a value (a size for most requests) and the data it points to.
 * @thread message
 */
class INKS1Plugin : public Steinberg::FUnknown
{
public:
    /** 1 when handled, else 0. */
    virtual Steinberg::TPtrInt PLUGIN_API HandleNKSRequest(Steinberg::int32 selector,
                                                           Steinberg::TPtrInt value,
                                                           void* data) = 0;
};
} // namespace nks
