#include "Utils/SubstituteConstantsInString.h"

#include "CException.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// References nest at most this deep inside one text; deeper texts are refused rather than
// walked with an unbounded recursion.
constexpr int kMaxReferenceNesting = 64;

[[noreturn]] void ThrowTooLong(std::string_view text)
{
    KESTAVO_THROW("Constant substitution gives more than " + std::to_string(kMaxConstantExpansion) +
                  " bytes in string: " + std::string(text.substr(0, 256)));
}

class BracedResolver
{
public:
    BracedResolver(std::string_view text, const StringConstantMap& constants, bool strict)
        : mOriginal(text)
        , mConstants(constants)
        , mStrict(strict)
    {
        mWork.reserve(text.size() * 2);
        mWork.assign(text);
    }

    std::string Run()
    {
        size_t position = 0;
        while ((position = mWork.find("${", position)) != std::string::npos)
        {
            position = Resolve(position, 0).mResume;
        }
        return std::move(mWork);
    }

private:
    struct Outcome
    {
        size_t mResume = 0;     // where the enclosing search goes on
        bool mReplaced = false; // the reference was replaced by its value
        size_t mValueSize = 0;
    };

    // The reference whose "${" stands at start.
    Outcome Resolve(size_t start, int depth)
    {
        if (depth > kMaxReferenceNesting)
        {
            KESTAVO_THROW("Constant references nested more than " +
                          std::to_string(kMaxReferenceNesting) +
                          " levels deep in string: " + std::string(mOriginal.substr(0, 256)));
        }
        size_t search = start + 2;
        for (;;)
        {
            const size_t close = mWork.find('}', search);
            const size_t open = mWork.find("${", search);
            if (close == std::string::npos && open == std::string::npos)
            {
                KESTAVO_THROW("Brackets mismatch in string: " + std::string(mOriginal));
            }
            if (open < close)
            {
                const Outcome inner = Resolve(open, depth + 1);
                // The outer name runs on through the inserted value. An empty value leaves
                // nothing to skip: the search goes on at the place where the reference stood.
                search = inner.mReplaced && inner.mValueSize == 0 ? open : open + 1;
                continue;
            }
            const std::string name = mWork.substr(start + 2, close - start - 2);
            const auto found = mConstants.find(name);
            if (found == mConstants.end())
            {
                if (mStrict)
                {
                    KESTAVO_THROW("In string \"" + std::string(mOriginal) +
                                  "\", constant not found: " + name);
                }
                return {close + 1, false, 0};
            }
            const std::string& value = found->second;
            if (mWork.size() - (close + 1 - start) + value.size() > kMaxConstantExpansion)
            {
                ThrowTooLong(mOriginal);
            }
            mWork.replace(start, close + 1 - start, value);
            return {start + value.size(), true, value.size()};
        }
    }

    std::string_view mOriginal;
    const StringConstantMap& mConstants;
    bool mStrict;
    std::string mWork;
};
} // namespace

std::string SubstituteConstantsInString(std::string_view text, const StringConstantMap& constants)
{
    if (text.find("${") == std::string_view::npos)
    {
        return std::string(text);
    }
    return BracedResolver(text, constants, false).Run();
}

std::string ResolveBracedConstants(std::string_view text, const StringConstantMap& constants)
{
    if (text.find("${") == std::string_view::npos)
    {
        return std::string(text);
    }
    return BracedResolver(text, constants, true).Run();
}

std::string ResolvePlainConstants(std::string_view text, const StringConstantMap& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
    {
        return whole->second;
    }
    std::string work(text);
    bool replaced = false;
    for (const auto& [name, value] : constants)
    {
        if (name.empty())
        {
            continue;
        }
        size_t position = 0;
        while ((position = work.find(name, position)) != std::string::npos)
        {
            if (work.size() - name.size() + value.size() > kMaxConstantExpansion)
            {
                ThrowTooLong(text);
            }
            work.replace(position, name.size(), value);
            position += value.size();
            replaced = true;
        }
    }
    if (replaced)
    {
        if (const auto whole = constants.find(work); whole != constants.end())
        {
            return whole->second;
        }
    }
    return work;
}
} // namespace Kestavo::JuceKestavoLib
