#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** The builder macro that a block template holds once: the index character of a block. */
inline constexpr std::string_view kBlockIndexMacro = "BLOCK_IDX";

/**
 * Sets the string constant BLOCK_IDX for its lifetime and removes it again on every way out, so
 * that no failure of a block action's creation leaves it defined. @thread message
 */
class ScopedBlockIndex
{
public:
    ScopedBlockIndex(DeclarativeUI::SShared& shared, char index);
    ~ScopedBlockIndex();

    ScopedBlockIndex(const ScopedBlockIndex&) = delete;
    ScopedBlockIndex& operator=(const ScopedBlockIndex&) = delete;

    void Set(char index);

private:
    DeclarativeUI::SShared& mShared;
};

/** The first parameters of blocks 0 and 1 that one template names. */
struct BlockTemplateIds
{
    int32_t mFirst = -1;
    int32_t mSecond = -1;
};

/**
 * Expands a "block-start-param" template with the index characters of blocks 0 and 1 and
 * resolves both names (component name = `owner`). `tag` names the action in the "already
 * defined" text. With `checkFirst`, the parameter just before block 1's first one must carry
 * block 0's character where the macro stands in the template. Throws CException with the texts
 * of the block actions ("<owner>: ..."); a name that resolves to no parameter throws
 * "<owner>: no parameter named '<name>'". @thread message
 */
BlockTemplateIds ResolveBlockTemplate(const std::string& owner, std::string_view tag,
                                      DeclarativeUI::SShared& shared, const std::string& text,
                                      char firstIndex, char secondIndex, bool checkFirst);

/** The parameter id of a name, or throws "<owner>: no parameter named '<name>'" (also in builds
    that take unknown names). */
int32_t ResolveBlockParam(const std::string& owner, DeclarativeUI::SShared& shared,
                          const std::string& name);

/** The parameter's name, for messages. */
std::string BlockParamName(DeclarativeUI::SShared& shared, int64_t id);
} // namespace Kestavo::JuceKestavoLib
