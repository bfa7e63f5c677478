/*
 * Checks that a FunctionRef calls the very object it refers to, without copying it or allocating,
 * and that it can be tested for being empty. The callable has to outlive the call, which holds
 * when it is passed straight to callWith.
 */
#include "kiv/function_ref.h"

#include "kiv/allocation.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv
{
namespace
{
int twice(int x) { return 2 * x; }

int callWith(FunctionRef<int(int)> f, int x) { return f(x); }

TEST(FunctionRef, CallsEveryKindOfCallable)
{
    EXPECT_EQ(callWith(twice, 4), 8);
    EXPECT_EQ(callWith(&twice, 5), 10);

    int calls = 0;
    auto counting = [&calls](int x) { ++calls; return x + 1; };
    EXPECT_EQ(callWith(counting, 1), 2);
    EXPECT_EQ(calls, 1) << "the lambda itself ran, not a copy";

    struct Offset
    {
        int by;
        int operator()(int x) const { return x + by; }
    };
    const Offset constCallable{100};
    EXPECT_EQ(callWith(constCallable, 1), 101);
    EXPECT_EQ(callWith(Offset{7}, 1), 8) << "a temporary lives until the call returns";

    struct Mutable
    {
        int state = 0;
        int operator()(int x) { return state += x; }
    } mutableCallable;
    // The call operator is not const, so the change has to reach the original object: 0 + 3 = 3.
    callWith(mutableCallable, 3);
    EXPECT_EQ(mutableCallable.state, 3);

    const std::function<int(int)> function = [](int x) { return -x; };
    EXPECT_EQ(callWith(function, 3), -3);

    // return values convert, arguments pass by reference where the signature says so
    std::string text;
    FunctionRef<void(std::string&)> append = [](std::string& s) { s += "x"; };
    append(text);
    EXPECT_EQ(text, "x");
    FunctionRef<long(int)> widened = twice;
    EXPECT_EQ(widened(21), 42L);
}

TEST(FunctionRef, EmptyReferences)
{
    EXPECT_FALSE(FunctionRef<void()>());
    EXPECT_FALSE(FunctionRef<void()>(nullptr));
    // The type is callable but the value is null, so emptiness has to be read from the value.
    int (*noFunction)(int) = nullptr;
    EXPECT_FALSE(FunctionRef<int(int)>(noFunction));
    EXPECT_FALSE(FunctionRef<int(int)>(std::function<int(int)>())) << "an empty function stays empty";
    EXPECT_TRUE(FunctionRef<int(int)>(twice));
}

TEST(FunctionRef, PassingALargeLambdaAllocatesNothing)
{
    char big[64] = {};
    int sum = 0;
    // The array makes the captures larger than the inline storage std::function commonly has. The
    // count is read after the lambda exists, so only the calls are measured; big[0] is 0, so the
    // sum is 0 + 1 + ... + 9 = 45.
    auto large = [big, &sum](int x) { sum += x + big[0]; return sum; };
    const uint64_t before = impl::threadAllocationCount();
    for (int i = 0; i < 10; ++i)
        callWith(large, i);
    EXPECT_EQ(impl::threadAllocationCount(), before);
    EXPECT_EQ(sum, 45);
}
}
}
