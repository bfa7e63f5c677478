// ctest-labels: tsan
#include "kiv/stream_buffer.h"

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using kiv::AsyncStreamBuffer;

namespace
{
constexpr size_t transferCapacity = 1'048'576; // what the FTP and cloud streams ask for
// One and a half times the capacity: 1'048'576 * 3 / 2. The small buffers below follow the same
// ratio, 4 giving 6.
constexpr size_t transferBound = 1'572'864;

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<char> pattern(size_t size, unsigned seed = 1)
{
    std::vector<char> bytes(size);
    std::minstd_rand random(seed);
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// A type of its own shows that the very exception stored comes out again: the std::runtime_error
// "second" would not match a handler for it.
struct TransferFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
}

TEST(AsyncStreamBuffer, ProducerBlocksOnlyAtTheBound)
{
    AsyncStreamBuffer buffer(transferCapacity);
    const std::vector<char> data = pattern(transferBound + 1);
    buffer.write(data.data(), transferBound); // no consumer yet: returns, so it never blocked below the bound
    EXPECT_EQ(buffer.getTotalBytesWritten(), transferBound);

    auto lastByte = std::async(std::launch::async, [&] { buffer.write(&data[transferBound], 1); });
    EXPECT_EQ(lastByte.wait_for(20ms), std::future_status::timeout); // full: the write waits for room
    EXPECT_EQ(buffer.getTotalBytesWritten(), transferBound);

    // Taking one byte makes room for exactly the one that waits. The read has to come before
    // lastByte.get(), which would otherwise never return.
    char first = 0;
    EXPECT_EQ(buffer.read(&first, 1), 1u);
    lastByte.get();
    EXPECT_EQ(buffer.getTotalBytesWritten(), transferBound + 1);

    // Ten bytes more than can be there: transferBound + 1 were written and one was read, so the
    // read must return transferBound.
    std::vector<char> rest(transferBound + 10);
    EXPECT_EQ(buffer.read(rest.data(), rest.size()), transferBound); // what is there, without waiting for more
    EXPECT_EQ(first, data[0]);
    EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + transferBound, data.begin() + 1));
    EXPECT_EQ(buffer.getTotalBytesRead(), transferBound + 1);
}

TEST(AsyncStreamBuffer, TryWriteQueuesWhatFits)
{
    AsyncStreamBuffer buffer(4); // bound 6
    const char data[] = "abcdefgh";
    EXPECT_EQ(buffer.tryWrite(data, 4), 4u);
    // Two of "efgh" fit below the bound of 6, so the caller has to go on from data + 6.
    EXPECT_EQ(buffer.tryWrite(data + 4, 4), 2u);
    char out[8] = {};
    EXPECT_EQ(buffer.read(out, 3), 3u);
    // Three bytes are left after the read, so "gh" fits whole and makes five: "defgh".
    EXPECT_EQ(buffer.tryWrite(data + 6, 2), 2u); // wraps around the end of the storage
    EXPECT_EQ(buffer.read(out + 3, 8), 5u);
    EXPECT_EQ(std::string(out, 8), "abcdefgh");
}

TEST(AsyncStreamBuffer, ConsumerWaitsWhileEmptyAndDrainsAfterTheEnd)
{
    AsyncStreamBuffer buffer(16);
    // Makes sure the thread is running before the 20 ms are measured, so that a slow thread start
    // is not taken for a waiting read.
    std::promise<void> readerStarted;
    auto reader = std::async(std::launch::async, [&]
    {
        readerStarted.set_value();
        std::string received;
        char chunk[5];
        // A result of 0 ends the loop, and it comes only when the buffer is both closed and
        // drained. With chunks of 5 the 12 bytes take at least three reads.
        while (const size_t n = buffer.read(chunk, sizeof(chunk)))
            received.append(chunk, n);
        return received;
    });
    readerStarted.get_future().wait();
    EXPECT_EQ(reader.wait_for(20ms), std::future_status::timeout); // empty and not closed: waits

    buffer.write("hello, world", 12);
    buffer.closeWrite();
    EXPECT_EQ(reader.get(), "hello, world");

    char more[4];
    // The end is lasting: further reads return 0 again instead of waiting.
    EXPECT_EQ(buffer.read(more, sizeof(more)), 0u);
    EXPECT_EQ(buffer.read(more, sizeof(more)), 0u);
}

TEST(AsyncStreamBuffer, BytesArriveInOrderThroughASmallBuffer)
{
    AsyncStreamBuffer buffer(1000);
    const std::vector<char> data = pattern(3'000'000, 7);
    std::thread producer([&]
    {
        std::minstd_rand random(3);
        for (size_t pos = 0; pos < data.size();)
        {
            // Between 1 and 2500 bytes, never 0, which would throw. Many pieces exceed the bound
            // of 1500, so write() has to pass them on in parts while the consumer reads.
            const size_t length = std::min<size_t>(data.size() - pos, 1 + random() % 2500);
            if (random() % 2)
            {
                buffer.write(&data[pos], length);
                pos += length;
            }
            else
                pos += buffer.tryWrite(&data[pos], length);
        }
        // Without the close the consumer's loop would wait forever after the last byte.
        buffer.closeWrite();
    });

    std::vector<char> received;
    std::minstd_rand random(5);
    std::vector<char> chunk(3000);
    // Asks for 1 to 3000 bytes, again never 0. The join has to follow this loop, since the
    // producer can finish only while somebody drains the buffer.
    while (const size_t n = buffer.read(chunk.data(), 1 + random() % chunk.size()))
        received.insert(received.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n));
    producer.join();

    EXPECT_TRUE(received == data);
    EXPECT_EQ(buffer.getTotalBytesWritten(), data.size());
    EXPECT_EQ(buffer.getTotalBytesRead(), data.size());
}

TEST(AsyncStreamBuffer, ProducerErrorReachesTheConsumerBeforeBufferedBytes)
{
    AsyncStreamBuffer buffer(64);
    buffer.write("queued", 6);
    buffer.setWriteError(std::make_exception_ptr(TransferFailed("Cannot read file \"a\".")));
    buffer.setWriteError(std::make_exception_ptr(std::runtime_error("second"))); // dropped

    char out[16];
    // Two rounds show that reading does not use up the error. The six queued bytes are never
    // delivered, so the read total stays 0.
    for (int i = 0; i < 2; ++i) // stays stored
        try
        {
            buffer.read(out, sizeof(out));
            ADD_FAILURE() << "read delivered bytes after an error";
        }
        catch (const TransferFailed& e)
        {
            EXPECT_STREQ(e.what(), "Cannot read file \"a\".");
        }
    EXPECT_EQ(buffer.getTotalBytesRead(), 0u);
}

TEST(AsyncStreamBuffer, ConsumerErrorWakesABlockedProducer)
{
    AsyncStreamBuffer buffer(4); // bound 6
    std::promise<void> producerBlocked;
    auto producer = std::async(std::launch::async, [&]
    {
        buffer.write("123456", 6);
        // Set once the buffer is full, so the 20 ms below cover only the write that has to wait.
        producerBlocked.set_value();
        buffer.write("7", 1); // full: waits until the consumer gives up
    });
    producerBlocked.get_future().wait();
    EXPECT_EQ(producer.wait_for(20ms), std::future_status::timeout);

    buffer.setReadError(std::make_exception_ptr(TransferFailed("stream closed")));
    buffer.setReadError(std::make_exception_ptr(std::runtime_error("second"))); // dropped
    // get() rethrows what the blocked write threw, which must be the first error. Neither "7" nor
    // "8" counts as written, so the total stays 6.
    EXPECT_THROW(producer.get(), TransferFailed);
    EXPECT_THROW(buffer.tryWrite("8", 1), TransferFailed);
    EXPECT_EQ(buffer.getTotalBytesWritten(), 6u);
}

TEST(AsyncStreamBuffer, ZeroLengthsAreContractViolations)
{
    // A read result of 0 already means the end of the data, so a request for 0 bytes could not be
    // told from it.
    AsyncStreamBuffer buffer(4);
    char byte = 0;
    EXPECT_THROW(buffer.read(&byte, 0), std::logic_error);
    EXPECT_THROW(buffer.write(&byte, 0), std::logic_error);
    EXPECT_THROW(buffer.tryWrite(&byte, 0), std::logic_error);
    EXPECT_THROW(AsyncStreamBuffer(0), std::logic_error);
}
