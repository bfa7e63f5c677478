// SharedRef: a shared reference that is never null. It shares ownership like std::shared_ptr, but
// holds an object from construction on, so code that receives one never tests for null. Constructing
// one from a null pointer is a programming error (contract violation); moving copies the reference,
// so a moved-from SharedRef still refers to its object.
//
//   SharedRef<const Base> ref = makeSharedRef<Derived>(args...);   // converts like shared_ptr
//   ref.ref().method();  ref->method();  ref.ptr() => the shared_ptr
#pragma once

#include "kiv/file_error.h"

#include <memory>
#include <utility>

namespace kiv
{
template <class T>
class SharedRef
{
public:
    explicit SharedRef(std::shared_ptr<T> ptr) : ptr_(std::move(ptr)) { KIV_CHECK_CONTRACT(ptr_); }

    template <class U>
    SharedRef(const SharedRef<U>& other) : ptr_(other.ptr()) {}

    T& ref() const { return *ptr_; }
    T* operator->() const { return ptr_.get(); }
    const std::shared_ptr<T>& ptr() const { return ptr_; }

private:
    std::shared_ptr<T> ptr_;
};

template <class T, class... Args>
SharedRef<T> makeSharedRef(Args&&... args)
{
    return SharedRef<T>(std::make_shared<T>(std::forward<Args>(args)...));
}
}
