#include "kiv/globals.h"

#include <cerrno>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kiv
{
namespace
{
uint32_t* wordAddress(std::atomic<uint32_t>& word)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);
    return reinterpret_cast<uint32_t*>(&word);
}
}

void SpinLock::lockContended()
{
    const int savedErrno = errno; // callers report errno of their own failed calls after locking
    // Whoever takes the word from here on marks it 2, so the holder's unlock wakes the next sleeper.
    while (word_.exchange(2, std::memory_order_acquire) != 0)
        ::syscall(SYS_futex, wordAddress(word_), FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0); // EAGAIN/EINTR: look again
    errno = savedErrno;
}

void SpinLock::wakeOne()
{
    const int savedErrno = errno;
    ::syscall(SYS_futex, wordAddress(word_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    errno = savedErrno;
}
}
