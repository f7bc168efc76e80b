#include "actions/ParamBlockTemplate.h"

#include "CException.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
size_t CountOf(std::string_view text, std::string_view what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
    {
        ++count;
    }
    return count;
}
} // namespace

ScopedBlockIndex::ScopedBlockIndex(DeclarativeUI::SShared& shared, char index)
    : mShared(shared)
{
    Set(index);
}

ScopedBlockIndex::~ScopedBlockIndex()
{
    mShared.RemoveStringConstant(kBlockIndexMacro);
}

void ScopedBlockIndex::Set(char index)
{
    mShared.SetStringConstant(std::string(kBlockIndexMacro), std::string(1, index));
}

int32_t ResolveBlockParam(const std::string& owner, DeclarativeUI::SShared& shared,
                          const std::string& name)
{
    bool internal = false;
    const uint32_t id = shared.GetParamIdFromName(owner, name, internal);
    if (id == DeclarativeUI::SShared::kNoParameter ||
        id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        KESTAVO_THROW(owner + ": no parameter named '" + name + "'");
    }
    return static_cast<int32_t>(id);
}

std::string BlockParamName(DeclarativeUI::SShared& shared, int64_t id)
{
    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    if (generator == nullptr || id < 0 || id > std::numeric_limits<int32_t>::max())
    {
        return {};
    }
    const auto controller = generator->CreateParameterController(static_cast<uint32_t>(id));
    return controller != nullptr ? controller->GetName() : std::string();
}

BlockTemplateIds ResolveBlockTemplate(const std::string& owner, std::string_view tag,
                                      DeclarativeUI::SShared& shared, const std::string& text,
                                      char firstIndex, char secondIndex, bool checkFirst)
{
    const size_t count = CountOf(text, kBlockIndexMacro);
    if (count == 0)
    {
        KESTAVO_THROW(owner +
                      ": block-start-param attribute MUST contain the BLOCK_IDX macro. It's "
                      "required to compute the block size.");
    }
    if (count > 1)
    {
        KESTAVO_THROW(owner +
                      ": block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.");
    }
    const StringConstantMap& constants = shared.GetStringConstants();
    if (constants.find(kBlockIndexMacro) != constants.end())
    {
        KESTAVO_THROW(owner + ": macro BLOCK_IDX is already defined. Can't use " +
                      std::string(tag) + " :(");
    }
    std::string firstName;
    std::string secondName;
    {
        ScopedBlockIndex macro(shared, firstIndex);
        firstName = shared.SubstituteConstants(text);
        macro.Set(secondIndex);
        secondName = shared.SubstituteConstants(text);
    }
    const std::string unexpanded = shared.SubstituteConstantsTolerant(text);
    BlockTemplateIds ids;
    ids.mFirst = ResolveBlockParam(owner, shared, firstName);
    ids.mSecond = ResolveBlockParam(owner, shared, secondName);
    if (static_cast<uint32_t>(ids.mSecond) <= static_cast<uint32_t>(ids.mFirst))
    {
        KESTAVO_THROW(owner + ": bad parameter. '" + firstName + "' is greater than '" +
                      secondName + "'");
    }
    if (checkFirst)
    {
        const std::string reference = shared.UsesBracedConstants()
                                          ? "${" + std::string(kBlockIndexMacro) + "}"
                                          : std::string(kBlockIndexMacro);
        const size_t position = unexpanded.find(reference);
        const std::string before = BlockParamName(shared, static_cast<int64_t>(ids.mSecond) - 1);
        if (position == std::string::npos || position >= before.size() ||
            before[position] != firstIndex)
        {
            KESTAVO_THROW(owner + ": block-start-param '" + text +
                          "' is not the first param of the block. There's at least one parameter "
                          "before: '" +
                          BlockParamName(shared, static_cast<int64_t>(ids.mFirst) - 1) + "'");
        }
    }
    return ids;
}
} // namespace Kestavo::JuceKestavoLib
