/*
 * Pins down the texts and the type hierarchy of the file errors and the two checking macros. A
 * FileError joins its message and details into the one string that toString() returns, and its
 * subtypes can be caught on their own or as FileError. quotePath puts a path into such messages. A
 * violated contract raises std::logic_error, a failed system call assertion SysError.
 */
#include "kiv/file_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kiv;

TEST(FileError, messageAndDetailsAreJoinedByAnEmptyLine)
{
    EXPECT_EQ(FileError(L"Cannot read file \"/a\".").toString(), L"Cannot read file \"/a\".");
    EXPECT_EQ(FileError(L"Cannot read file \"/a\".", L"EACCES: Permission denied [open]").toString(),
              L"Cannot read file \"/a\".\n\nEACCES: Permission denied [open]");
    // Details that are given but empty still add the separator. Only the constructor without
    // details leaves it out.
    EXPECT_EQ(FileError(L"msg", L"").toString(), L"msg\n\n");

    FileError copy(L"old");
    copy = FileError(L"new", L"details");
    EXPECT_EQ(copy.toString(), L"new\n\ndetails");
    const FileError& self = copy;
    copy = self;
    EXPECT_EQ(copy.toString(), L"new\n\ndetails");
}

TEST(FileError, subtypesAreCaughtSeparatelyAndAsFileError)
{
    try
    {
        // Handlers are tried in order, so the sibling type below gets the first chance to catch
        // this and must not.
        throw ErrorTargetExisting(L"exists", L"EEXIST");
    }
    catch (const ErrorFileLocked&)
    {
        FAIL();
    }
    catch (const FileError& e)
    {
        EXPECT_NE(dynamic_cast<const ErrorTargetExisting*>(&e), nullptr);
        EXPECT_EQ(e.toString(), L"exists\n\nEEXIST");
    }

    // Takes the error by value with its own type, since `throw` goes by the static type of its
    // operand.
    auto isFileError = [](auto error)
    {
        try
        {
            throw error;
        }
        catch (const FileError&)
        {
            return true;
        }
        catch (...)
        {
            return false;
        }
    };
    EXPECT_TRUE(isFileError(ErrorFileLocked(L"x")));
    EXPECT_TRUE(isFileError(ErrorMoveUnsupported(L"x")));
    EXPECT_TRUE(isFileError(RecycleBinUnavailable(L"x")));
    EXPECT_TRUE(isFileError(ErrorFallbackToCopyViaBackupRead(L"x")));
    EXPECT_TRUE(isFileError(ErrorFallbackToCopyViaReadFile(L"x")));
}

TEST(QuotePath, pathsBetweenDoubleQuotes)
{
    EXPECT_EQ(quotePath(std::wstring(L"/tmp/a b")), L"\"/tmp/a b\"");
    // C3 A9 is the UTF-8 form of U+00E9. A lone FF is never valid UTF-8 and becomes the
    // replacement character.
    EXPECT_EQ(quotePath(PathString("/tmp/caf\xC3\xA9")), L"\"/tmp/caf\u00e9\"");
    EXPECT_EQ(quotePath(PathString("/tmp/\xFF")), L"\"/tmp/\uFFFD\""); // display only
    EXPECT_EQ(quotePath(PathString()), L"\"\"");
}

TEST(ProgrammingChecks, contractViolationNamesSourceAndLine)
{
    // The message holds the line of the macro, three lines below this one. Lines added or removed
    // in between require another number.
    const int line = __LINE__ + 3;
    try
    {
        KIV_CHECK_CONTRACT(1 + 1 == 3);
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(std::string(e.what()), std::string(__FILE__) + "[" + std::to_string(line) + "] Contract violation!");
    }
    EXPECT_NO_THROW(KIV_CHECK_CONTRACT(1 + 1 == 2));
}

TEST(ProgrammingChecks, failedAssertionIsSysErrorWithTheExpression)
{
    const size_t bytesRead = 5;
    const size_t bytesToRead = 4;
    try
    {
        KIV_ASSERT_SYSCALL(bytesRead <= bytesToRead);
        FAIL();
    }
    catch (const SysError& e)
    {
        EXPECT_EQ(e.toString(), L"Assertion failed: \"bytesRead <= bytesToRead\"");
    }
    EXPECT_NO_THROW(KIV_ASSERT_SYSCALL(bytesToRead <= bytesRead));
}
