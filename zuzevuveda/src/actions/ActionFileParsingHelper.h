#pragma once

#include "DeclarativeUI/core/SShared.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"
#include "xml_tools.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::DeclarativeUI::SShared;

// The include bookkeeping of one read of an actions file: where included files are looked for,
// which are being read (a file met again while it is read is a cycle), and which were read
// already (each is read once per read). @thread message
class ActionIncludeState
{
public:
    // Includes nest at most this deep.
    static constexpr size_t kMaxIncludeDepth = 16;

    explicit ActionIncludeState(std::string mainFolder);

    const std::string& GetMainFolder() const { return mMainFolder; }

    // The folder of the file being read (the main file's outside any include).
    const std::string& GetCurrentFolder() const;

    // The path of a file named by an include of the file being read: in that file's folder when
    // it exists there, else in the main file's folder; empty when neither has it.
    std::string Resolve(const std::string& fileName) const;

    // Makes an included file the file being read while it lives. Throws CException naming the
    // file for a cycle or an include deeper than kMaxIncludeDepth.
    class Scope
    {
    public:
        Scope(ActionIncludeState& state, const std::string& path);
        ~Scope();

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ActionIncludeState& mState;
    };

    // Records a file as read; false when it was read before during this read.
    bool MarkRead(const std::string& path, std::string_view kind);

private:
    std::string mMainFolder;
    std::vector<std::string> mChain;   // canonical paths, outermost first
    std::vector<std::string> mFolders; // folder of each file of mChain
    std::set<std::string> mRead;
};

// The reading helpers every action kind shares. All failures are CException. @thread message
class ActionFileParsingHelper
{
public:
    // Reads the first "constants" child of root into the build context: "double" (an expression
    // over the numeric constants declared so far), "string" (as written) and "xmlfile" (the
    // constants of another file). False when an unsupported child stopped the read (logged).
    static bool ParseActionConstants(const XmlNode* root, SShared& shared,
                                     ActionIncludeState& includes);

    // The constants of an actions file read with its own main folder.
    static bool ParseActionConstants(const XmlNode* root, SShared& shared,
                                     const std::string& folder);

    // A required attribute of the element with constants substituted.
    static std::string ReadRequired(const XmlNode* element, std::string_view name,
                                    const SShared& shared, std::string_view context = {});

    // A required parameter-name attribute resolved (kNoParamId when the name is unknown).
    static ParamId ReadParamId(const XmlNode* element, std::string_view name,
                               const ParamIdResolver& resolver, const SShared& shared,
                               std::string_view context = {});

    // A boolean of the element itself: "0", "false", "1", "true", or a numeric constant (bare or
    // "${NAME}") whose rounded value is 0 or 1.
    static bool ReadBool(const XmlNode* element, std::string_view name, const SShared& shared,
                         bool defaultValue);

    // The number at the start of a text as the C library's atof reads it, in the C locale.
    static double ReadLeadingNumber(std::string_view text);

    // The item of a normalized value on a discrete parameter of count items: the value times
    // the count (in 32-bit float), truncated, limited to 0 .. count - 1; 0 when count is 0.
    static uint32_t ItemIndex(float value, size_t count);

    // index / (count - 1); 0 when count is 1 or less.
    static float ItemValue(uint64_t index, size_t count);
};
} // namespace Kestavo::ZuzevuvEda
