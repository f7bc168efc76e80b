#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "xml_data_loader": each item of a discrete source parameter names an algorithm file listing,
// for up to eight destination rows, the source columns (1 to 6) connected to it. A change of the
// source reads the selected file, packs its rows into 6 routing bytes (bit row * 6 + column - 1,
// least significant bit first) and writes them into the destination data parameter (source id
// 2). The file is read inside the notification, which never runs on the audio thread; every
// failure is logged and leaves the destination unchanged. @thread message
class XMLDataLoader : public IParamAction
{
public:
    static constexpr size_t kRoutingBytes = 6;

    // Attributes "src", "dest"; "child" elements with "path" (absolute, or looked up in the
    // resource search paths), one per item of the source.
    static std::unique_ptr<XMLDataLoader> Create(const XmlNode* element,
                                                 const ParamIdResolver& resolver,
                                                 IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    const std::vector<std::string>& GetItemFiles() const { return mItemFiles; }

    // Reads an algorithm file into routing bytes; false (logged) when it cannot be used.
    // Throws for malformed XML or an id that is not a number.
    static bool ReadAlgorithmFile(const std::string& path,
                                  std::array<uint8_t, kRoutingBytes>& routing);

private:
    XMLDataLoader(ParamId sourceId, ParamId destinationId, std::vector<std::string> itemFiles,
                  IActionController& controller);

    ParamId mSourceId;
    ParamId mDestinationId;
    std::vector<std::string> mItemFiles;
    IActionController& mController;
    std::vector<uint8_t> mRouting;
    float mLastValue = -1.0f;
};
} // namespace Kestavo::ZuzevuvEda
