// Process-wide holders: a Global<T> keeps one shared T for the whole process and works before any
// constructor has run (its bytes are all zero at load time) and after static destruction has begun
// (its exit function has run; from then on it hands out nothing and takes nothing). Nothing here
// throws except allocation failure while an object is stored.
//
//   constinit Global<Cache> globalCache;                       // namespace scope only
//   const bool cacheExitRegistered = registerGlobalExit<globalCache>();
//
//   globalCache.get()                    => null until set, and always after exit
//   globalCache.set(std::move(newCache)) => after exit, newCache still owns its object
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace kiv
{
// A lock of one 32-bit word that sleeps in the kernel (futex) while it waits, so it needs no
// constructor and no destructor. Word values: 0 free, 1 held, 2 held with sleepers (unlock only
// wakes when there may be someone to wake).
class SpinLock
{
public:
    constexpr SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock()
    {
        uint32_t expected = 0;
        if (word_.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            return;
        lockContended();
    }

    void unlock()
    {
        if (word_.exchange(0, std::memory_order_release) == 2)
            wakeOne();
    }

private:
    void lockContended();
    void wakeOne();

    std::atomic<uint32_t> word_{0};
};
static_assert(sizeof(SpinLock) == sizeof(uint32_t));

template <class T>
class Global
{
public:
    constexpr Global() = default; // constant initialisation only: declare holders constinit
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    // No destructor: the holder must stay usable while and after the static destructors run.

    std::shared_ptr<T> get()
    {
        std::lock_guard guard(lock_);
        if (destroyed_ || !constructed_)
            return nullptr;
        return object();
    }

    // Replaces the held object; a null pointer empties the holder. After exit nothing is taken: the
    // caller's pointer keeps (and later destroys) its object. The previous object is released after
    // the lock, so its destructor may use this holder.
    void set(std::unique_ptr<T>&& newObject)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard guard(lock_);
            if (destroyed_)
                return;
            if (constructed_)
                previous = std::exchange(object(), std::shared_ptr<T>(std::move(newObject)));
            else if (newObject)
                construct(std::move(newObject));
        }
    }

    // Returns the held object; an empty, living holder first takes create() (a unique_ptr<T>, null
    // when creation failed). create runs under the lock: it must be short and must not use this holder.
    template <class Create>
    std::shared_ptr<T> getOrCreate(Create create)
    {
        std::lock_guard guard(lock_);
        if (destroyed_)
            return nullptr;
        if (!constructed_ || !object())
        {
            std::unique_ptr<T> created = create();
            if (!created)
                return nullptr;
            if (constructed_)
                object() = std::move(created);
            else
                construct(std::move(created));
        }
        return object();
    }

    // The exit function (see registerGlobalExit). Holders of a shared reference keep the object alive.
    void destroyAtExit()
    {
        {
            std::lock_guard guard(lock_);
            destroyed_ = true;
        }
        // destroyed_ keeps every other caller away from the fields now
        if (constructed_)
        {
            std::shared_ptr<T> last = std::move(object());
            object().~shared_ptr();
            constructed_ = false;
        }
    }

private:
    std::shared_ptr<T>& object() { return *std::launder(reinterpret_cast<std::shared_ptr<T>*>(storage_)); }

    void construct(std::unique_ptr<T>&& newObject)
    {
        new (storage_) std::shared_ptr<T>(std::move(newObject));
        constructed_ = true;
    }

    SpinLock lock_;
    bool destroyed_ = false;
    alignas(std::shared_ptr<T>) std::byte storage_[sizeof(std::shared_ptr<T>)] = {};
    bool constructed_ = false;
};

// Registers the exit function of a holder; call it once per holder from a static initialiser. The
// holder is destroyed with the static destructors, in reverse order of registration among them.
template <auto& holder>
bool registerGlobalExit()
{
    return std::atexit([] { holder.destroyAtExit(); }) == 0;
}
}
