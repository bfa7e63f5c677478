/*
 * Keeps the process-wide installed flag and gives each calling thread one alternate signal stack,
 * owned by a thread_local object that withdraws it when the thread ends.
 */
#include "kiv/crash_handler.h"

#include <atomic>
#include <csignal>
#include <memory>
#include <new>

namespace kiv
{
namespace
{
constinit std::atomic<bool> handlerInstalled{false};
}

bool crashHandlerInstalled() noexcept { return handlerInstalled.load(std::memory_order_relaxed); }

void impl::setCrashHandlerInstalled() noexcept { handlerInstalled.store(true, std::memory_order_relaxed); }

void installCrashSignalStack()
{
    // Enough for the handler's frames, backtrace's unwinder and the dynamic linker's symbol lookup.
    constexpr size_t stackSize = 256 * 1024;
    struct SignalStack
    {
        std::unique_ptr<char[]> memory;
        ~SignalStack()
        {
            // This body runs before the member is destroyed, so the kernel lets go of the stack
            // before its memory is freed.
            if (memory)
            {
                stack_t disable{};
                disable.ss_flags = SS_DISABLE;
                ::sigaltstack(&disable, nullptr);
            }
        }
    };
    thread_local SignalStack signalStack;
    if (signalStack.memory)
        return;
    signalStack.memory.reset(new (std::nothrow) char[stackSize]);
    if (!signalStack.memory)
        return;
    stack_t stack{};
    stack.ss_sp = signalStack.memory.get();
    stack.ss_size = stackSize;
    // With the memory released, the destructor has nothing to disable and a later call tries
    // again.
    if (::sigaltstack(&stack, nullptr) != 0)
        signalStack.memory.reset();
}
}
