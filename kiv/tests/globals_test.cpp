// ctest-labels: tsan
#include "kiv/globals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

using namespace kiv;

namespace
{
// With a trivial destructor nothing is run for a holder at exit, so destructors of other static
// objects can still call it.
static_assert(std::is_trivially_destructible_v<Global<std::vector<int>>>, "holders must outlive the static destructors");

// Reports its destruction through an optional counter. The counter has to outlive the object, so
// an object that stays in a static holder after its test is created without one.
struct Tracked
{
    explicit Tracked(int value, std::atomic<int>* destroyed = nullptr) : value(value), destroyed(destroyed) {}
    ~Tracked()
    {
        if (destroyed)
            ++*destroyed;
    }
    int value;
    std::atomic<int>* destroyed;
};

// Each test takes its own holder: a holder cannot be reset once destroyed.
constinit Global<Tracked> holderEmpty;
// constinit makes the holder ready before any dynamic initialiser runs; the initialiser of
// valueSetDuringStaticInit relies on this.
constinit Global<Tracked> holderSet;
constinit Global<Tracked> holderDestroyed;
constinit Global<Tracked> holderCreate;
constinit Global<Tracked> holderRace;

bool reentrantProbeSawHolder = false;
// Declared ahead because the destructor below names the holder, and the holder needs the type's
// name first.
struct ReentrantProbe;
constinit Global<ReentrantProbe> holderReentrant;
struct ReentrantProbe
{
    bool checkOnDestruction = false;
    ~ReentrantProbe()
    {
        if (checkOnDestruction) // would deadlock if released under the holder's lock
            reentrantProbeSawHolder = holderReentrant.get() != nullptr;
    }
};

// Usable by a static initialiser that runs before any other code of this file.
const int valueSetDuringStaticInit = []
{
    holderSet.set(std::make_unique<Tracked>(7));
    return holderSet.get()->value;
}();
}

TEST(Global, emptyHolderHandsOutNothing)
{
    EXPECT_EQ(holderEmpty.get(), nullptr);
}

TEST(Global, setReplacesAndKeepsTakenReferencesAlive)
{
    EXPECT_EQ(valueSetDuringStaticInit, 7);
    std::atomic<int> destroyed = 0;
    holderSet.set(std::make_unique<Tracked>(1, &destroyed));
    std::shared_ptr<Tracked> taken = holderSet.get();

    // The holder gives up its reference to the first object, but taken still owns it, so the
    // counter moves only at the reset below.
    holderSet.set(std::make_unique<Tracked>(2));
    EXPECT_EQ(destroyed, 0); // still in use by `taken`
    EXPECT_EQ(taken->value, 1);
    EXPECT_EQ(holderSet.get()->value, 2);
    taken.reset();
    EXPECT_EQ(destroyed, 1);

    holderSet.set(nullptr);
    EXPECT_EQ(holderSet.get(), nullptr);
}

TEST(Global, afterExitHandsOutNothingAndTakesNothing)
{
    std::atomic<int> destroyed = 0;
    holderDestroyed.set(std::make_unique<Tracked>(1, &destroyed));
    std::shared_ptr<Tracked> taken = holderDestroyed.get();

    // Final for this holder: afterwards get returns null, and set and getOrCreate store nothing.
    holderDestroyed.destroyAtExit();
    EXPECT_EQ(holderDestroyed.get(), nullptr);
    EXPECT_EQ(destroyed, 0); // the exit drops only the holder's reference
    taken.reset();
    EXPECT_EQ(destroyed, 1);

    auto offered = std::make_unique<Tracked>(2);
    // std::move only offers the pointer. The refusing holder does not take it, which is why
    // offered may be read afterwards.
    holderDestroyed.set(std::move(offered));
    ASSERT_NE(offered, nullptr); // left with the caller
    EXPECT_EQ(offered->value, 2);
    EXPECT_EQ(holderDestroyed.getOrCreate([] { return std::make_unique<Tracked>(3); }), nullptr);
}

TEST(Global, getOrCreateCreatesOnlyWhileEmpty)
{
    int created = 0;
    auto create = [&] { ++created; return std::make_unique<Tracked>(created); };
    EXPECT_EQ(holderCreate.getOrCreate(create)->value, 1);
    EXPECT_EQ(holderCreate.getOrCreate(create)->value, 1);
    EXPECT_EQ(created, 1);

    // The holder is full, so the creator's null result plays no part and the held object comes
    // back.
    EXPECT_EQ(holderCreate.getOrCreate([] { return std::unique_ptr<Tracked>(); }), holderCreate.get());
    holderCreate.set(nullptr);
    EXPECT_EQ(holderCreate.getOrCreate([] { return std::unique_ptr<Tracked>(); }), nullptr); // failed creation stores nothing
    // The value is the number of the create call: the second call ever made gives 2, so the
    // earlier calls on the full holder did not run it.
    EXPECT_EQ(holderCreate.getOrCreate(create)->value, 2);
}

TEST(Global, replacedObjectMayUseItsHolderWhileDestroyed)
{
    auto first = std::make_unique<ReentrantProbe>();
    first->checkOnDestruction = true;
    holderReentrant.set(std::move(first));
    // Replacing destroys the first probe, whose destructor calls get on this same holder. The
    // result goes to a global flag because the probe is gone by the time of the check. The second
    // probe keeps checkOnDestruction false and stays silent.
    holderReentrant.set(std::make_unique<ReentrantProbe>());
    EXPECT_TRUE(reentrantProbeSawHolder);
}

TEST(SpinLock, concurrentCallersAreSerialised)
{
    constinit static SpinLock lock;
    // Without mutual exclusion two threads could read the same value and lose an increment,
    // leaving less than 160000.
    long counter = 0; // plain: only the lock makes the increments safe
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 8 * 20000);
}

TEST(Global, concurrentGetSetAndFirstCreation)
{
    std::atomic<int> created = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t]
        {
            for (int i = 0; i < 2000; ++i)
            {
                const std::shared_ptr<Tracked> object = holderRace.getOrCreate([&] { ++created; return std::make_unique<Tracked>(-1); });
                // In a thread's lambda this ends only that thread's loop; the others go on.
                ASSERT_NE(object, nullptr);
                if (t == 0 && i % 10 == 0)
                    holderRace.set(std::make_unique<Tracked>(i));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // At most one, not exactly one: the static holder stays filled, so a repeated run in the same
    // process creates nothing.
    EXPECT_LE(created, 1); // thread 0 refills the holder before it could run empty again
}
