#include "base/sync/tests/sync_testutil.h"

#include "kiv/utf.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using namespace mrq;
using namespace mrq::test;

// A copy that takes long shows its percentage after the item's status text; a quick one does not.
// The copy's clock moves one second per block read, so a 16-block file "takes" 16 seconds.
TEST(CopyProgress, ALongCopyShowsItsPercentageAfterTheStatusText)
{
    for (const bool slow : {true, false})
    {
        SCOPED_TRACE(slow ? "slow copy" : "quick copy");
        SyncFixture f;
        f.fileLeftOnly("big", std::string(16 * 4096, 'x'));
        std::atomic<int64_t> fakeMs{0};
        f.left.device.setHook([&](const std::string& operation, const AfsPath&)
        {
            if (operation == "tryRead")
            {
                fakeMs += slow ? 1000 : 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(30)); // lets the status relay see each step
            }
        });
        const SteadyClockFun clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(fakeMs.load())); };
        FolderPairSyncer::runSync({false, false, true, nullptr, f.delLeft, f.delRight, 1, clock}, *f.base, f.callback);

        ASSERT_TRUE(f.callback.errors.empty());
        const std::wstring prefix = L"Creating file " + kiv::quotePath(kiv::utfConvert<std::wstring>(f.right.display("big"))) + L"... ";
        std::vector<std::wstring> percentTexts;
        for (const std::wstring& text : f.callback.statusTexts)
            if (text.starts_with(prefix))
                percentTexts.push_back(text);
        if (!slow)
        {
            EXPECT_TRUE(percentTexts.empty());
            continue;
        }
        ASSERT_FALSE(percentTexts.empty());
        for (const std::wstring& text : percentTexts)
        {
            const std::wstring percent = text.substr(prefix.size());
            EXPECT_TRUE(percent.ends_with(L"%")) << kiv::utfConvert<std::string>(text);
            EXPECT_LE(std::stod(percent), 100.0);
        }
        EXPECT_EQ(f.callback.processed.bytes, 16 * 4096);
    }
}
