// ctest-labels: tsan net
#include "afs/gdrive/gdrive_streams.h"
#include "afs/gdrive/tests/cloud_fake_testutil.h"
#include "kiv/thread.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <random>
#include <thread>

namespace mrq::test
{
namespace
{
class CloudStreamsTest : public CloudAccountTest
{
protected:
    GdrivePath at(const std::string& relPath) const { return {{email, {}, 10}, AfsPath(PathString(relPath))}; }

    // With LockMode::fail a name already in use is an error. The lock is handed over to the output
    // stream, so a new one is needed for every stream.
    static std::unique_ptr<GdrivePathLock> lockOf(const std::string& parentId, const std::string& name)
    {
        return std::make_unique<GdrivePathLock>(GdriveRawPath{parentId, PathString(name)}, LockMode::fail);
    }

    // Covers the requests since the log was last cleared, in the order they are logged.
    std::vector<std::string> methodsInLog(const std::string& method)
    {
        std::vector<std::string> paths;
        for (const kiv::JsonValue& entry : service().log().items)
            if (entry.getChildText("method") == method)
                paths.push_back(entry.getChildText("path").value_or(""));
        return paths;
    }

    // Catches both error types of the library and returns their text; a normal end gives a text no
    // real error has, so a missing error shows up in the comparison.
    static std::string errorText(const std::function<void()>& operation)
    {
        try
        {
            operation();
        }
        catch (const kiv::FileError& e)
        {
            return kiv::utfConvert<std::string>(e.toString());
        }
        catch (const kiv::SysError& e)
        {
            return kiv::utfConvert<std::string>(e.toString());
        }
        return "<no error>";
    }
};

// Bytes that repeat every 4093 bytes: the compressed upload stays cheap, a shifted or lost block shows.
char patternByte(uint64_t offset)
{
    // 4093 is prime, so a shift by a power of two cannot fall on a multiple of it. Data displaced
    // by 1048576 bytes, for example, is out of step with the pattern by 768 bytes.
    const uint64_t i = offset % 4093;
    // i is 64 bits wide, so the product does not overflow, and the cast keeps the low byte. Offset
    // 1 gives 2654435761 >> 13 = 324027 and so the byte value 187; offset 4094 gives the same.
    return static_cast<char>((i * 2654435761u) >> 13);
}

TEST_F(CloudStreamsTest, TwoHundredMegabytesUpAndBackThroughTheBuffers)
{
    startAccount("{}");
    constexpr uint64_t total = 200'000'000;
    uint64_t progress = 0;
    std::vector<char> block(GDRIVE_STREAM_BLOCK_SIZE);
    uint64_t filePrint = 0;
    {
        auto out = makeGdriveOutputStream(at("big.bin"), 1'700'000'000, lockOf("root-1", "big.bin"));
        EXPECT_EQ(out->getBlockSize(), GDRIVE_STREAM_BLOCK_SIZE);
        for (uint64_t written = 0; written < total;)
        {
            // The total need not be a multiple of the block size, so the last block may be
            // shorter.
            const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), total - written));
            for (size_t i = 0; i < want; ++i)
                block[i] = patternByte(written + i);
            // tryWrite may take fewer bytes than offered and returns how many it took; the rest
            // must be offered again.
            for (size_t done = 0; done < want;)
                done += out->tryWrite(block.data() + done, want - done, [&](int64_t delta) { progress += static_cast<uint64_t>(delta); });
            written += want;
        }
        // Part of the data can still be in the buffer here, so finalize reports progress too.
        // Without its share the sum would fall short of the total.
        filePrint = out->finalize([&](int64_t delta) { progress += static_cast<uint64_t>(delta); }).filePrint;
    }
    // Progress counts the bytes handed in, not the compressed ones that travel.
    EXPECT_EQ(progress, total);

    auto in = makeGdriveInputStream(at("big.bin"));
    const std::optional<AFS::StreamAttributes> attributes = in->tryGetAttributesFast();
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->fileSize, total);
    EXPECT_EQ(attributes->modTime, 1'700'000'000);
    // The print returned at the end of the upload and the one seen on opening must agree, as both
    // stand for the same file.
    EXPECT_EQ(attributes->filePrint, filePrint);
    uint64_t offset = 0;
    progress = 0;
    // SIZE_MAX stands for no mismatch. Remembering the first bad offset gives one useful message,
    // where an expectation per byte would be evaluated 200 million times.
    size_t firstMismatch = SIZE_MAX;
    // A read may return less than a full block; zero alone means the end, so offset advances by
    // what really arrived.
    while (const size_t n = in->tryRead(block.data(), block.size(), [&](int64_t delta) { progress += static_cast<uint64_t>(delta); }))
    {
        for (size_t i = 0; i < n && firstMismatch == SIZE_MAX; ++i)
            if (block[i] != patternByte(offset + i))
                firstMismatch = offset + i;
        offset += n;
    }
    EXPECT_EQ(firstMismatch, SIZE_MAX);
    EXPECT_EQ(offset, total);
    EXPECT_EQ(progress, total);
    EXPECT_EQ(in->tryRead(block.data(), block.size(), nullptr), 0u); // the end stays the end
}

TEST_F(CloudStreamsTest, AnAbandonedUploadLeavesNothingAndRemovesOnlyWhatItMade)
{
    startAccount("{}");
    const std::string data(300'000, 'x');
    {
        // Dropped while the upload waits for more data: nothing was made, so nothing is deleted, not
        // even a file of that name that another client put there meanwhile.
        auto out = makeGdriveOutputStream(at("a.txt"), std::nullopt, lockOf("root-1", "a.txt"));
        // Places the foreign file directly in the fake service, after the stream was opened, so
        // the stream has no part in it.
        service().steer("/__test/put", R"({"id": "foreign", "item": {"name": "a.txt", "mimeType": "text/plain", "parents": ["root-1"]}})");
        // All the data is handed over but finalize is not called, so leaving the scope destroys an
        // unfinished stream.
        for (size_t done = 0; done < data.size();)
            done += out->tryWrite(data.data() + done, data.size() - done, nullptr);
    }
    EXPECT_TRUE(methodsInLog("DELETE").empty());
    EXPECT_TRUE(service().steer("/__test/items").getChild("foreign"));

    // A refused upload: the writer learns it at finalize, and nothing is left or deleted.
    service().fault(R"({"path": "/upload-session/", "status": 500, "body": "{\"error\": \"quota\"}"})");
    {
        auto out = makeGdriveOutputStream(at("b.txt"), std::nullopt, lockOf("root-1", "b.txt"));
        // This write stands outside errorText and so must not throw. The refusal surfaces at
        // finalize, with the service's error text as the cause.
        out->tryWrite(data.data(), 1000, nullptr);
        EXPECT_EQ(errorText([&] { out->finalize(nullptr); }), "Cannot write file \"gdrive:/anna@example.com/b.txt\".\n\nquota");
    }
    EXPECT_TRUE(methodsInLog("DELETE").empty());
    for (const auto& [id, item] : service().steer("/__test/items").members)
        EXPECT_NE(item.getChildText("name"), "b.txt") << id;

    // A finished one stays, and the tree knows it without a new listing.
    {
        auto out = makeGdriveOutputStream(at("c.txt"), std::nullopt, lockOf("root-1", "c.txt"));
        out->tryWrite(data.data(), 1000, nullptr);
        out->finalize(nullptr);
    }
    // With the log emptied, a GET found below would mean that the name conflict was looked up on
    // the server and not in the known tree.
    service().clearLog();
    EXPECT_EQ(errorText([&] { makeGdriveOutputStream(at("c.txt"), std::nullopt, lockOf("root-1", "c.txt")); }),
              "The name \"c.txt\" is already used by another item.");
    EXPECT_TRUE(methodsInLog("GET").empty());
}

// On a slow link the end of an upload waits for the last buffered megabyte: it reports that progress
// as the upload takes it, and a stop meanwhile ends the wait, the upload and the file with it.
TEST_F(CloudStreamsTest, EndOfASlowUploadReportsItsProgressAndHearsAStop)
{
    // At 2,000,000 bytes a second the 4,000,000 bytes need about two seconds, so the writer gets
    // ahead of the upload and has to wait at the end.
    startAccount(R"({"uploadBytesPerSecond": 2000000})");
    std::string data(4'000'000, '\0'); // the upload is compressed: bytes that do not shrink
    // The fixed seed makes the data the same in every run.
    std::mt19937 random(7);
    std::generate(data.begin(), data.end(), [&] { return static_cast<char>(random()); });
    const auto writeAll = [&](AbstractFileSystem::OutputStreamImpl& out, const kiv::IoCallback& notify)
    {
        for (size_t done = 0; done < data.size();)
            done += out.tryWrite(data.data() + done, std::min(data.size() - done, GDRIVE_STREAM_BLOCK_SIZE), notify);
    };

    int64_t writeProgress = 0;
    int64_t endProgress = 0;
    {
        auto out = makeGdriveOutputStream(at("slow.bin"), std::nullopt, lockOf("root-1", "slow.bin"));
        writeAll(*out, [&](int64_t delta) { writeProgress += delta; });
        out->finalize([&](int64_t delta) { endProgress += delta; });
    }
    EXPECT_GT(endProgress, 0); // the bytes still buffered when the last write returned
    // What the writes reported and what finalize reported must add up exactly: no byte is counted
    // twice at the change from one to the other.
    EXPECT_EQ(writeProgress + endProgress, static_cast<int64_t>(data.size()));

    // Tells the main thread that all writes are done, so the stop request falls into the end of
    // the upload and not into a write.
    std::promise<void> ending;
    std::string outcome;
    kiv::InterruptibleThread writer([&]
    {
        try
        {
            auto out = makeGdriveOutputStream(at("stopped.bin"), std::nullopt, lockOf("root-1", "stopped.bin"));
            writeAll(*out, nullptr);
            ending.set_value();
            out->finalize(nullptr);
            outcome = "finished";
        }
        catch (const kiv::ThreadStopRequest&)
        {
            outcome = "stopped";
            // The stop request is passed on after it was noted, whereas a FileError ends here as
            // text and would make the comparison below fail with that message.
            throw;
        }
        catch (const kiv::FileError& e)
        {
            outcome = kiv::utfConvert<std::string>(e.toString());
        }
    });
    ending.get_future().wait();
    writer.requestStop();
    // outcome has no lock. Reading it is allowed after the join, when the writer can no longer
    // change it.
    writer.join();
    EXPECT_EQ(outcome, "stopped");
    for (const auto& [id, item] : service().steer("/__test/items").members)
        EXPECT_NE(item.getChildText("name"), "stopped.bin") << id;
}

TEST_F(CloudStreamsTest, OpeningFailures)
{
    startAccount(R"({"items": {"f": {"name": "f.txt", "mimeType": "text/plain", "parents": ["root-1"], "content": "abc",
                                     "modifiedTime": "2024-05-06T07:08:09Z"},
                               "s": {"name": "link", "mimeType": "application/vnd.google-apps.shortcut", "parents": ["root-1"], "targetId": "f"}}})");
    char byte = 0;
    // Opening and the first read are checked together, so the error may come from either of them.
    EXPECT_EQ(errorText([&] { makeGdriveInputStream(at("nope"))->tryRead(&byte, 1, nullptr); }),
              "Cannot open file \"gdrive:/anna@example.com/nope\".\n\n\"nope\" does not exist.");
    // The name clashes with f.txt although the case differs, and the message shows the spelling
    // that was asked for.
    EXPECT_EQ(errorText([&] { makeGdriveOutputStream(at("F.TXT"), std::nullopt, lockOf("root-1", "F.TXT")); }),
              "The name \"F.TXT\" is already used by another item.");
    // Of several missing folders the message names the first one on the path.
    EXPECT_EQ(errorText([&] { makeGdriveOutputStream(at("a/b/c"), std::nullopt, lockOf("x", "c")); }), "\"a\" does not exist.");

    // Through a shortcut: the target's content, time, size and identity.
    auto in = makeGdriveInputStream(at("link"));
    const std::optional<AFS::StreamAttributes> attributes = in->tryGetAttributesFast();
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->fileSize, 3u);
    // This is 2024-05-06T07:08:09Z from the JSON above, in seconds since 1970.
    EXPECT_EQ(attributes->modTime, 1714979289);
    // The print comes from the id of the target f, not from that of the shortcut s, so both ways
    // to the file show the same identity.
    EXPECT_EQ(attributes->filePrint, getGdriveFilePrint("f"));
    char content[8] = {};
    // Eight bytes are asked for and three exist, so the read returns the shorter count.
    EXPECT_EQ(in->tryRead(content, sizeof(content), nullptr), 3u);
    EXPECT_EQ(std::string(content, 3), "abc");
}
}
}
