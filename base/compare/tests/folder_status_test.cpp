// ctest-labels: tsan
#include "base/compare/folder_status.h"

#include "afs/tests/mem_fs_testutil.h"
#include "base/compare/tests/compare_testutil.h"
#include "base/tests/model_testutil.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace mrq
{
namespace
{
using namespace std::chrono_literals;
using test::MemFs;
using test::MemVolume;

// Wraps a device held by shared_ptr for the password test, which has to swap two devices before it
// uses them; the other tests get their paths from MemVolume::at.
AbstractPath pathOn(const std::shared_ptr<const AbstractFileSystem>& device, const char* relPath)
{
    return AbstractPath(AfsDevice(device), AfsPath(PathString(relPath)));
}

TEST(FolderStatus, OneOperationDeviceChecksInSetOrderOnOneWorker)
{
    MemVolume v("exist");
    v.device.addFolder(PathString("a"));
    v.device.addFile(PathString("file"), "x");
    std::mutex lock;
    std::set<std::string> threads;
    // The hook runs on the thread that performs the check while the test body waits in the call,
    // hence the mutex around the set. Repeated names collapse in the set, so a single entry at the
    // end means the three checks ran under one worker name.
    v.device.setHook([&](const std::string& op, const AfsPath&)
    {
        if (op == "getItemTypeIfExists")
        {
            std::lock_guard g(lock);
            threads.insert(test::currentThreadName());
        }
    });

    test::RecordingCallback cb;
    // The fourth path lies on a MemFs with an empty name, the null device. The expectations on the
    // three result members are exact, so they also show that this path lands in none of them.
    const FolderStatus st = getFolderStatusParallel({v.at(PathString("a")), v.at(PathString("file")), v.at(PathString("missing")),
                                                     AbstractPath(AfsDevice(std::make_shared<MemFs>("")), AfsPath())},
                                                    {}, true, {}, cb);
    EXPECT_EQ(st.existing, (std::set<AbstractPath>{v.at(PathString("a")), v.at(PathString("file"))})) << "a file counts as existing";
    EXPECT_EQ(st.notExisting, (std::set<AbstractPath>{v.at(PathString("missing"))}));
    EXPECT_TRUE(st.failedChecks.empty());
    EXPECT_EQ(threads, (std::set<std::string>{"DirExist: " + v.display(PathString()) + "[1/1]"}));

    // The order matters here: a, file, missing is the sorted order of the paths, and one text is
    // expected for each check.
    const std::vector<std::wstring> expected = {
        L"Searching for folder \"" + kiv::utfConvert<std::wstring>(v.display(PathString("a"))) + L"\"...",
        L"Searching for folder \"" + kiv::utfConvert<std::wstring>(v.display(PathString("file"))) + L"\"...",
        L"Searching for folder \"" + kiv::utfConvert<std::wstring>(v.display(PathString("missing"))) + L"\"...",
    };
    EXPECT_EQ(cb.statusTexts, expected) << "the null device is never checked";
}

TEST(FolderStatus, FailedAuthenticationFailsEveryFolderOfItsDevice)
{
    MemVolume bad("authbad"), good("authgood");
    bad.device.failOn("authenticateAccess");
    good.device.addFolder(PathString("x"));
    test::RecordingCallback cb;
    const FolderStatus st = getFolderStatusParallel({bad.at(PathString("x")), bad.at(PathString("y")), good.at(PathString("x"))}, {}, true, {}, cb);
    // Size 2 stands for x and y on the failing device. The assertion has to stop the test on a
    // smaller map, because the next lines dereference its first and second entries.
    ASSERT_EQ(st.failedChecks.size(), 2u);
    // The log-in belongs to the device and not to a folder, so x and y carry the same error text.
    // The folder of the same name on the other device is still found, which shows that the failure
    // does not spread.
    EXPECT_EQ(st.failedChecks.begin()->second.toString(), std::next(st.failedChecks.begin())->second.toString());
    EXPECT_NE(st.failedChecks.begin()->second.toString().find(L"Injected failure."), std::wstring::npos);
    EXPECT_EQ(st.existing, (std::set<AbstractPath>{good.at(PathString("x"))}));

    // without the flag nobody logs in
    bad.device.clearCalls();
    // The calls were cleared because the run above had already tried to log in. With the flag
    // false the count has to stay 0, even though authenticateAccess would still fail on this
    // device.
    getFolderStatusParallel({bad.at(PathString("x"))}, {}, false, {}, cb);
    EXPECT_EQ(bad.device.getCallCount("authenticateAccess"), 0u);
}

TEST(FolderStatus, PasswordPromptOfOneDeviceIsAnsweredWhileWaitingForAnother)
{
    auto first = std::make_shared<MemFs>(test::uniqueVolumeName("pwa"));
    auto second = std::make_shared<MemFs>(test::uniqueVolumeName("pwb"));
    // The test needs the device without a password to come first in DeviceLess order, since the
    // call waits for that one first. The swap makes sure of it whatever the generated volume names
    // are, and it must precede the options and folders, which differ between the two.
    if (DeviceLess()(AfsDevice(second), AfsDevice(first)))
        std::swap(first, second);
    test::MemFsOptions withPassword;
    withPassword.loginPassword = PathString("secret");
    second->setOptions(withPassword);
    first->addFolder(PathString("f"));
    second->addFolder(PathString("s"));

    // the first device's check waits until the second device's prompt has been answered
    std::atomic<bool> answered = false;
    // The first device's check holds back until the prompt of the second is answered. If the call
    // answered prompts only after finishing the first device, nobody would set the flag. The loop
    // is therefore bounded: 400 rounds of 5 ms end it after about 2 seconds, and the test fails
    // instead of hanging.
    first->setHook([&](const std::string& op, const AfsPath&)
    {
        if (op == "getItemTypeIfExists")
            for (int i = 0; i < 400 && !answered; ++i)
                std::this_thread::sleep_for(5ms);
    });

    // A plain variable is enough, because the password function is expected to run on the thread
    // that calls getFolderStatusParallel; the comparison after the call checks just that. The flag
    // next to it is atomic because a worker reads it.
    std::thread::id promptThread;
    test::RecordingCallback cb;
    const RequestPasswordFun ask = [&](const std::wstring& msg, const std::wstring&)
    {
        promptThread = std::this_thread::get_id();
        EXPECT_EQ(msg, L"Password for " + second->getDisplayPath(AfsPath()) + L":");
        answered = true;
        return PathString("secret");
    };
    const FolderStatus st = getFolderStatusParallel({pathOn(first, "f"), pathOn(second, "s")}, {}, true, ask, cb);
    EXPECT_TRUE(answered);
    EXPECT_EQ(promptThread, std::this_thread::get_id());
    EXPECT_EQ(st.existing.size(), 2u);
    EXPECT_EQ(cb.statusTexts.size(), 2u) << "the prompt was answered during the wait for the first folder";

    // without a password function the log-in gets an empty one and fails; the password is in no text
    const FolderStatus noFun = getFolderStatusParallel({pathOn(second, "s")}, {}, true, {}, cb);
    // The second device still has its password option from above, so an empty password cannot
    // match. The first device takes no part in this call.
    ASSERT_EQ(noFun.failedChecks.size(), 1u);
    EXPECT_NE(noFun.failedChecks.begin()->second.toString().find(L"Login failed."), std::wstring::npos);
    // The callback served both calls, so the loop covers the texts of the successful log-in with
    // the password as well as those of the failed one.
    for (const std::wstring& text : cb.statusTexts)
        EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
    EXPECT_EQ(noFun.failedChecks.begin()->second.toString().find(L"secret"), std::wstring::npos);
}

TEST(FolderStatus, CancelDuringAHangingCheckReturnsAtTheNextStep)
{
    MemVolume v("hang");
    // The lambda captures nothing on purpose: the worker is detached and may still be inside the
    // hook when the call has already thrown, so it must not refer to locals of the test.
    v.device.setHook([](const std::string& op, const AfsPath&)
    {
        if (op == "getItemTypeIfExists")
            kiv::interruptibleSleep(10s); // the detached worker ends at the group's stop request
    });
    test::RecordingCallback cb;
    // Set before the call, so the cancel is pending from the first moment the callback is asked.
    cb.cancelRequested = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(getFolderStatusParallel({v.at(PathString("x"))}, {}, true, {}, cb), CancelProcess);
    // The hook sleeps for up to 10 s, so staying below 500 ms proves that the cancel does not wait
    // for the check to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST(FolderStatus, UnexpectedExceptionOfACheckLeavesTheCall)
{
    MemVolume v("logic");
    v.device.setHook([](const std::string& op, const AfsPath&)
    {
        if (op == "getItemTypeIfExists")
            throw std::logic_error("contract");
    });
    test::RecordingCallback cb;
    // An injected device failure ends up in failedChecks, as the authentication test shows. A
    // std::logic_error is no such result: it has to travel from the worker to the caller with its
    // type kept.
    EXPECT_THROW(getFolderStatusParallel({v.at(PathString("x"))}, {}, false, {}, cb), std::logic_error);
}
}
}
