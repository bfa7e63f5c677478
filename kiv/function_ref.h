// FunctionRef: a non-owning reference to a callable, for callbacks that run only before the call that
// takes them returns (a listing's per-item callbacks). Unlike a std::function parameter, passing a
// lambda never copies it and never allocates; the callable must outlive the reference, so a
// FunctionRef is never stored beyond the call. Calling an empty reference is a contract violation.
//
//   FunctionRef<void(int)> f = [&](int x) { sum += x; }  => f(2) adds 2; the lambda is not copied
//   FunctionRef<void(int)> f = nullptr                   => !f
//   FunctionRef<void(int)> f = std::function<void(int)>() => !f (an empty function stays empty)
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace kiv
{
template <class Signature>
class FunctionRef;

namespace impl
{
template <class T>
inline constexpr bool isStdFunction = false;
template <class Signature>
inline constexpr bool isStdFunction<std::function<Signature>> = true;
}

template <class R, class... Args>
class FunctionRef<R(Args...)>
{
public:
    FunctionRef() noexcept = default;
    FunctionRef(std::nullptr_t) noexcept {}

    // A plain function is held by its address; nothing of the caller's needs to stay alive.
    template <class F>
        requires std::is_function_v<F> && std::is_invocable_r_v<R, F&, Args...>
    FunctionRef(F* function) noexcept
    {
        if (function)
        {
            target_.function = reinterpret_cast<void (*)()>(function);
            call_ = [](Target target, Args... args) -> R
            {
                return std::invoke(reinterpret_cast<F*>(target.function), std::forward<Args>(args)...);
            };
        }
    }

    // Any other callable, const or not, by reference. An empty std::function gives an empty reference.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
                 !std::is_function_v<std::remove_cvref_t<F>> && !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> &&
                 std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& callable) noexcept
    {
        if constexpr (impl::isStdFunction<std::remove_cvref_t<F>>)
            if (!callable)
                return;
        using Callable = std::remove_reference_t<F>;
        target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
        call_ = [](Target target, Args... args) -> R
        {
            return std::invoke(*static_cast<Callable*>(target.object), std::forward<Args>(args)...);
        };
    }

    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return call_ != nullptr; }

private:
    union Target
    {
        void* object = nullptr;
        void (*function)();
    };

    Target target_;
    R (*call_)(Target, Args...) = nullptr;
};
}
