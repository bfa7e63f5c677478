// Protected<T>: a value together with the mutex that guards it; the value is reached only through
// access(), which holds the mutex while the caller's function runs. Locking failures surface as
// std::system_error.
//
//   Protected<std::vector<int>> numbers;
//   numbers.access([](std::vector<int>& v) { v.push_back(1); });
//   size_t n = numbers.access([](const std::vector<int>& v) { return v.size(); });
#pragma once

#include <mutex>
#include <utility>

namespace kiv
{
template <class T>
class Protected
{
public:
    Protected() = default;
    explicit Protected(T value) : value_(std::move(value)) {}
    Protected(const Protected&) = delete;
    Protected& operator=(const Protected&) = delete;

    template <class Function>
    decltype(auto) access(Function fun)
    {
        std::lock_guard guard(mutex_);
        return fun(value_);
    }

    template <class Function>
    decltype(auto) access(Function fun) const
    {
        std::lock_guard guard(mutex_);
        return fun(std::as_const(value_));
    }

private:
    mutable std::mutex mutex_;
    T value_;
};
}
