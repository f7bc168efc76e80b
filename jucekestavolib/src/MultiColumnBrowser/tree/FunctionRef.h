#pragma once

#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
/** A non-owning reference to a callable: a context pointer and a function pointer. Never stored
    beyond the call it is passed to. */
template <typename Signature> class FunctionRef;

template <typename Result, typename... Args> class FunctionRef<Result(Args...)>
{
public:
    template <typename Callable,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef>>>
    FunctionRef(Callable&& callable) // NOLINT: implicit on purpose, as a plain callable parameter
        : mContext(const_cast<void*>(static_cast<const void*>(&callable)))
        , mCall([](void* context, Args... args) -> Result
                { return (*static_cast<std::remove_reference_t<Callable>*>(context))(args...); })
    {
    }

    Result operator()(Args... args) const { return mCall(mContext, args...); }

private:
    void* mContext;
    Result (*mCall)(void*, Args...);
};

} // namespace Kestavo::JuceKestavoLib
