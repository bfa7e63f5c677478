// ctest-labels: tsan net
// A mirror onto an SFTP server whose connections all end at once, unanswered, in the middle of a run
// of new files: only the files under way at that moment fail (or are retried and succeed), the files
// after them go over new connections, and no temporary stays on the server.
#include "afs/device_factory.h"
#include "afs/sftp/sftp_device.h"
#include "afs/sftp/sftp_phrase.h"
#include "afs/sftp/tests/libssh2_abandoned_session_leaks.h"
#include "afs/sftp/tests/sftp_suite_testutil.h"
#include "base/sync/tests/local_run_testutil.h"
#include "kiv/tests/sandbox_testutil.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

using namespace mrq;
using namespace mrq::test;

namespace
{
const BackEnd sftpPhrases = registerBackEnd({DeviceKind::sftp, {isSftpPathPhrase, parseSftpPathPhrase}, {}, {}});

using AFS = AbstractFileSystem;

class LostConnection : public SftpServerSuite<FaultServer>
{
};

// Relative path => content of every file below the folder; folders end with "/".
void readTree(const AbstractPath& folder, const std::string& prefix, std::map<std::string, std::string>& tree)
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
    AFS::traverseFolderFlat(folder, [&](const AFS::FileInfo& fi) { files.emplace_back(fi.itemName.view()); },
                            [&](const AFS::FolderInfo& fi) { folders.emplace_back(fi.itemName.view()); }, nullptr);
    for (const std::string& name : files)
    {
        const auto in = AFS::openInputStream(AFS::appendRelPath(folder, PathString(name)));
        std::string content;
        std::vector<char> buffer(in->getBlockSize());
        while (const size_t n = in->tryRead(buffer.data(), buffer.size(), nullptr))
            content.append(buffer.data(), n);
        tree[prefix + name] = content;
    }
    for (const std::string& name : folders)
    {
        tree[prefix + name + "/"] = "";
        readTree(AFS::appendRelPath(folder, PathString(name)), prefix + name + "/", tree);
    }
}
}

TEST_F(LostConnection, onlyTheFilesUnderWayFailAndNoTemporaryStays)
{
    // three folders of eight files; one file in each spans several write requests
    const kiv::test::TempFolder local;
    std::map<std::string, std::string> source;
    for (int d = 0; d < 3; ++d)
    {
        const std::string folder = "d" + std::to_string(d);
        ASSERT_EQ(::mkdir((local / folder).c_str(), 0755), 0);
        source[folder + "/"] = "";
        for (int f = 0; f < 8; ++f)
        {
            const std::string rel = folder + "/f" + std::to_string(f);
            source[rel] = f == 3 ? std::string(700'000, static_cast<char>('a' + d)) : "content of " + rel;
            writeFileAt(local / rel, source[rel], 1'600'000'000);
        }
    }

    const struct
    {
        size_t ops;
        const char* cutAt; // the 10th file created (its answer lost), write or rename ends every connection
        bool retry;
    } cases[] = {
        {1, "open", false}, {1, "write", false}, {1, "rename", false}, {1, "open", true}, {1, "write", true}, {1, "rename", true},
        {8, "open", false}, {8, "write", false}, {8, "rename", false}, {8, "open", true}, {8, "write", true}, {8, "rename", true},
    };
    for (const auto& c : cases)
    {
        const std::string tag = std::to_string(c.ops) + c.cutAt + (c.retry ? "retry" : "");
        SCOPED_TRACE(tag);
        const SftpLogin login{.server = "127.0.0.1", .port = server_->port(), .userName = PathString("cut-10-" + std::string(c.cutAt) + "-" + tag),
                              .password = PathString("pw")};
        const AfsPath target(PathString("run-" + tag));
        // (the password in the phrase's credentials: stored in no file)
        const std::string phrase = "sftp://" + std::string(login.userName.view()) + ":pw@127.0.0.1:" + std::to_string(login.port) + "/" +
                                   std::string(target.value.view());
        LocalRun run(local.path(), phrase, getDefaultDirections(SyncVariant::mirror), DeletionPolicy::permanent, c.ops);
        run.compareWarnings.warnFolderNotExisting = false;
        if (c.retry)
            run.callback.rec.retryErrors(100);
        run.compareAndSync();

        const std::vector<ProcessCallback::ErrorInfo>& errors = run.callback.rec.errors;
        std::vector<std::string> messages;
        for (const auto& e : errors)
            messages.push_back(kiv::utfConvert<std::string>(e.msg));
        EXPECT_FALSE(errors.empty()) << "the connections never ended";
        EXPECT_TRUE(run.callback.rec.fatalErrors.empty());

        std::map<std::string, std::string> onServer;
        readTree(AbstractPath(makeSftpDevice(login), target), "", onServer);
        for (const auto& [rel, content] : onServer)
        {
            EXPECT_FALSE(rel.ends_with(".mwr_tmp")) << "a temporary stayed: " << rel;
            EXPECT_TRUE(!source.contains(rel) || source.at(rel) == content) << rel;
        }
        if (c.retry)
        {
            EXPECT_EQ(onServer.size(), source.size());
            for (const auto& [rel, content] : source)
                EXPECT_TRUE(onServer.contains(rel)) << rel;
            continue;
        }
        // each operation had at most the file it wrote and the one whose name was still on its way
        EXPECT_LE(errors.size(), 2 * c.ops) << ::testing::PrintToString(messages);
        for (const auto& [rel, content] : source)
            if (!onServer.contains(rel))
            {
                const std::string folder = rel.substr(0, rel.find('/'));
                // (a rename names the file by its temporary, "f1-3fa0.mwr_tmp")
                const bool named = std::ranges::any_of(messages, [&](const std::string& m)
                {
                    return m.find("/run-" + tag + "/" + rel + "\"") != std::string::npos ||
                           m.find("/run-" + tag + "/" + rel + "-") != std::string::npos ||
                           m.find("/run-" + tag + "/" + folder + "\"") != std::string::npos;
                });
                EXPECT_TRUE(named) << rel << " is missing and no error names it: " << ::testing::PrintToString(messages);
            }
    }
}
