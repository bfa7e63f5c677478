// ctest-labels: tsan
#include "kiv/extra_log.h"

#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/tests/child_process_testutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace kiv;
using kiv::test::runInChild;

namespace
{
// The bar after each message also shows where one ends: "first" and "second" give "first|second|",
// no entries give an empty text.
std::string joinMessages(const std::vector<LogEntry>& entries)
{
    std::string text;
    for (const LogEntry& entry : entries)
        text += std::string(entry.message.c_str()) + "|";
    return text;
}

// Puts "T:" before the text so that a translated result differs visibly from its source; the
// plural form and the count are ignored.
class PrefixTranslation : public TranslationHandler
{
public:
    std::wstring translatePlural(const std::wstring& singular, const std::wstring&, int64_t) const override { return L"T:" + singular; }
    std::wstring translate(const std::wstring& text) const override { return L"T:" + text; }
    bool layoutIsRtl() const override { return false; }
};

// Constructed during static initialisation, so it is destroyed among the static destructors, before
// or after the base library's holders depending on the link order: both must work. Armed only in
// the children of the test below.
struct UsesGlobalsWhenDestroyed
{
    ~UsesGlobalsWhenDestroyed()
    {
        // The object lives in every process of this test program, so without the flag an ordinary
        // run would also log and print at its exit.
        if (!armed)
            return;
        logExtraError(L"from a static destructor");
        const std::wstring text = translate(L"text") + translatePlural(L"1 item", L"%x items", 12345) + formatNumber(-7);
        (void)languageLayoutIsRtl();
        (void)impl::fetchExtraLogEntries();
        // Flushed at once, so the line is kept even if a destructor that runs later crashes the
        // process.
        std::printf("static destructor done: %ls\n", text.c_str());
        std::fflush(stdout);
    }
    bool armed = false;
} usesGlobalsWhenDestroyed;

// Runs during static initialisation, perhaps before the base library's own initialisers.
const std::vector<LogEntry> entriesOfStaticInitialisation = []
{
    // Logged and fetched in the same initialiser, so the entry is kept in the constant and does
    // not wait in the shared store for a later test.
    logExtraError(L"during static initialisation");
    return impl::fetchExtraLogEntries();
}();
}

TEST(ExtraLog, worksDuringStaticInitialisation)
{
    // Stops the test on a wrong count, as the next line would index an empty vector.
    ASSERT_EQ(entriesOfStaticInitialisation.size(), 1u);
    EXPECT_STREQ(entriesOfStaticInitialisation[0].message.c_str(), "during static initialisation");
}

TEST(LogMsg, appendsUtf8EntryInOrder)
{
    std::vector<LogEntry> log;
    logMsg(log, L"caf\u00e9", MessageType::warning, 42);
    logMsg(log, L"second\nline", MessageType::info, -1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].time, 42);
    EXPECT_EQ(log[0].type, MessageType::warning);
    EXPECT_STREQ(log[0].message.c_str(), "caf\xC3\xA9");
    EXPECT_EQ(log[1].time, -1);
    // Checks the numbers behind the enumerators, so reordering them fails here even though the
    // names still compile.
    EXPECT_EQ(static_cast<uint32_t>(log[1].type), 1u);
    EXPECT_EQ(static_cast<uint32_t>(MessageType::error), 4u);
}

TEST(ExtraLog, fetchTakesEntriesOnce)
{
    (void)impl::fetchExtraLogEntries(); // whatever earlier tests left
    // The two clock readings enclose both calls, so each entry's time must lie between them, in
    // whole seconds and with both ends allowed.
    const int64_t before = std::time(nullptr);
    logExtraError(L"first");
    logExtraError(L"second");
    const int64_t after = std::time(nullptr);

    const std::vector<LogEntry> entries = impl::fetchExtraLogEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(joinMessages(entries), "first|second|");
    for (const LogEntry& entry : entries)
    {
        EXPECT_EQ(entry.type, MessageType::error);
        EXPECT_GE(entry.time, before);
        EXPECT_LE(entry.time, after);
    }
    EXPECT_TRUE(impl::fetchExtraLogEntries().empty());
}

TEST(ExtraLog, pendingEntriesReachTheConsumerOnceAtExit)
{
    // The consumer runs as the process exits, so the case needs a child whose output can be read
    // after its end.
    const auto child = runInChild([]
    {
        (void)impl::fetchExtraLogEntries();
        // The second install must replace this one; if both were kept, its line would appear in
        // the output and the exact comparison below would fail.
        impl::installExtraLogConsumer([](const std::vector<LogEntry>&) { std::printf("replaced consumer called\n"); });
        impl::installExtraLogConsumer([](const std::vector<LogEntry>& entries)
        {
            // Runs while the holder is being destroyed: these must record nothing and not block.
            logExtraError(L"too late");
            // Translation at this late point must hand back the text unchanged; otherwise "
            // translated" would be added to the output.
            const bool translated = translate(L"x") != L"x";
            std::printf("consumer: %s%s\n", joinMessages(entries).c_str(), translated ? " translated" : "");
        });
        // Taken by the fetch that follows, so the consumer must see only the two pending entries.
        logExtraError(L"fetched");
        (void)impl::fetchExtraLogEntries();
        logExtraError(L"pending 1");
        logExtraError(L"pending 2");
        return 0;
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "consumer: pending 1|pending 2|\n");
}

TEST(ExtraLog, withoutConsumerPendingEntriesAreDiscarded)
{
    const auto child = runInChild([]
    {
        logExtraError(L"pending");
        return 0;
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "");
}

TEST(ExtraLog, staticDestructorsMayLogAndTranslate)
{
    const auto child = runInChild([]
    {
        setTranslator(std::make_unique<PrefixTranslation>());
        impl::installExtraLogConsumer([](const std::vector<LogEntry>& entries) { std::printf("consumer: %s\n", joinMessages(entries).c_str()); });
        usesGlobalsWhenDestroyed.armed = true;
        return 0;
    });
    EXPECT_TRUE(child.exitedNormally);
    EXPECT_EQ(child.exitCode, 0);
    // Only this part is searched for: the link order decides whether the consumer runs before or
    // after this destructor, and so what else is printed.
    EXPECT_NE(child.output.find("static destructor done"), std::string::npos) << child.output;
}

TEST(ExtraLog, threadsStillLoggingWhileTheProcessExits)
{
    const auto child = runInChild([]
    {
        setTranslator(std::make_unique<PrefixTranslation>());
        // Static, so the detached threads can still use it after the lambda has returned; an
        // atomic bool needs no destruction, so it also stays usable during exit.
        static std::atomic<bool> running = false;
        for (int t = 0; t < 4; ++t)
            std::thread([]
            {
                for (;;)
                {
                    logExtraError(translate(L"busy") + formatNumber(123456));
                    (void)impl::fetchExtraLogEntries();
                    // Set after a full pass of translating, formatting, logging and fetching, so
                    // the wait below ends only when a thread has used all of these.
                    running = true;
                }
            }).detach();
        // Without the wait the child could exit before a thread has started, and the case would
        // prove nothing.
        while (!running)
            std::this_thread::yield();
        return 0;
    });
    EXPECT_TRUE(child.exitedNormally) << "signal " << child.exitCode;
    EXPECT_EQ(child.exitCode, 0);
}
