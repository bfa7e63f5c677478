/*
 * Checks how system and COM error codes become text of the form "NAME: message [function]" and how
 * the exception types carry that text. The layout is tested with fixed parts first, then with real
 * codes, whose expected texts come partly from the C library and partly from the functions that
 * supply the parts. One test installs a translator and takes it out again, and another requires
 * that building a text leaves errno as it was.
 */
#include "kiv/sys_error.h"

#include "kiv/i18n.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace kiv;

TEST(SysErrorText, layouts)
{
    // An empty part takes its punctuation with it, so no stray colon or empty brackets remain.
    // Name and message are trimmed first, which makes a part of blanks count as empty. The
    // function name is read as UTF-8: C3 A9 becomes U+00E9.
    const struct
    {
        const char* function;
        const wchar_t* name;
        const wchar_t* message;
        const wchar_t* expected;
    } cases[] = {
        {"open", L"EACCES", L"Permission denied", L"EACCES: Permission denied [open]"},
        {"open", L"", L"Permission denied", L"Permission denied [open]"},
        {"open", L"EACCES", L"", L"EACCES [open]"},
        {"", L"EACCES", L"Permission denied", L"EACCES: Permission denied"},
        {"open", L"", L"", L"[open]"},
        {"", L"", L"", L""},
        {"f", L" \tEIO\n", L"  I/O error \r\n", L"EIO: I/O error [f]"},
        {"f", L"   ", L"   ", L"[f]"},
        {"caf\xC3\xA9", L"E", L"m", L"E: m [caf\u00e9]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSystemErrorText(c.function, c.name, c.message), c.expected) << c.function << "|" << c.expected;
}

TEST(SysErrorText, describeJoinsNameAndSystemMessage)
{
    EXPECT_EQ(describeSystemError("open", EACCES), L"EACCES: " + getSystemErrorMessage(EACCES) + L" [open]");
    EXPECT_FALSE(getSystemErrorMessage(EACCES).empty());

    // No name and no message: the unknown-code text stands alone.
    EXPECT_EQ(getSystemErrorName(1234), L"Error code 0x4d2");
    EXPECT_EQ(getSystemErrorMessage(1234), L"");
    EXPECT_EQ(describeSystemError("read", 1234), L"Error code 0x4d2 [read]");
    // A negative code is shown as its 32-bit pattern, so -2 reads 0xfffffffe.
    EXPECT_EQ(getSystemErrorName(-2), L"Error code 0xfffffffe");
}

TEST(SysErrorText, everyLinuxErrnoHasItsName)
{
    // The C library's own names agree with the table, aliases resolved to the primary name.
    for (int code = 1; code < 200; ++code)
        if (const char* name = ::strerrorname_np(code))
        {
            // The names are plain ASCII, so widening them character by character is enough.
            std::wstring expected(name, name + std::strlen(name));
            EXPECT_EQ(getSystemErrorName(code), expected) << code;
        }
        else
            EXPECT_EQ(getSystemErrorName(code).rfind(L"Error code 0x", 0), 0u) << code;

    // On Linux these two constants have the same values as EAGAIN and EOPNOTSUPP, so a number can
    // have only one name.
    EXPECT_EQ(getSystemErrorName(EWOULDBLOCK), L"EAGAIN");
    EXPECT_EQ(getSystemErrorName(ENOTSUP), L"EOPNOTSUPP");
}

TEST(SysErrorText, unknownCodeTextIsTranslated)
{
    class Translation : public TranslationHandler
    {
    public:
        std::wstring translatePlural(const std::wstring& s, const std::wstring&, int64_t) const override { return s; }
        std::wstring translate(const std::wstring& text) const override
        {
            // The handler sees the text with %x still in it, and the number, prefix 0x included,
            // is filled in afterwards. A translation must therefore keep the placeholder.
            return text == L"Error code %x" ? L"Fehlercode %x" : text;
        }
        bool layoutIsRtl() const override { return false; }
    };
    setTranslator(std::make_unique<Translation>());
    EXPECT_EQ(getSystemErrorName(0x4d2), L"Fehlercode 0x4d2");
    // Other tests expect the English text, so the translation must not outlast this one.
    setTranslator(nullptr);
}

TEST(SysErrorText, callersErrnoSurvives)
{
    // One code with a name, one without, and 0, since each may take another path through the
    // functions.
    for (int code : {ENOENT, 1234, 0})
    {
        // Set anew for each code, to a value that none of the calls is asked about, so a changed
        // errno shows up.
        errno = EMFILE;
        (void)describeSystemError("f", code);
        (void)getSystemErrorMessage(code);
        (void)getSystemErrorName(code);
        (void)formatComError("f", static_cast<int32_t>(0x80004005));
        EXPECT_EQ(getLastError(), EMFILE) << code;
    }
}

TEST(SysErrorText, comErrorsHaveNamesButNoSystemMessage)
{
    // COM codes are signed 32-bit numbers with the top bit set on failure, hence the casts from
    // the unsigned literals.
    EXPECT_EQ(formatComError("CoCreateInstance", static_cast<int32_t>(0x80004005)), L"E_FAIL [CoCreateInstance]");
    EXPECT_EQ(formatComError("f", static_cast<int32_t>(0x80070005)), L"E_ACCESSDENIED [f]");
    EXPECT_EQ(formatComError("f", static_cast<int32_t>(0x80071234)), L"Error code 0x80071234 [f]");
}

TEST(SysError, throwLastErrorReportsTheFailedCall)
{
    try
    {
        // The folder does not exist, so open fails with ENOENT. FAIL is reached only if nothing
        // was thrown.
        if (::open("/nonexistent-folder-of-this-test/x", O_RDONLY) < 0)
            KIV_THROW_LAST_SYS_ERROR("open");
        FAIL();
    }
    catch (const SysError& e)
    {
        EXPECT_EQ(e.toString(), L"ENOENT: " + getSystemErrorMessage(ENOENT) + L" [open]");
    }

    try
    {
        // -1 is never an open descriptor, so close fails with EBADF.
        if (::close(-1) != 0)
            KIV_THROW_LAST_SYS_ERROR_CODE("close");
        FAIL();
    }
    catch (const SysErrorCode& e)
    {
        EXPECT_EQ(e.errorCode(), EBADF);
        EXPECT_EQ(e.toString(), describeSystemError("close", EBADF));
    }
}

TEST(SysError, subtypesAreCaughtAsSysError)
{
    auto textOf = [](auto error)
    {
        try
        {
            // The parameter is passed by value with its own type, so the subtype itself is thrown;
            // catching by reference then avoids slicing it.
            throw error;
        }
        catch (const SysError& e)
        {
            return e.toString();
        }
    };
    EXPECT_EQ(textOf(SysErrorUnexpectedEos(L"eos")), L"eos");
    EXPECT_EQ(textOf(SysErrorTimeOut(L"late")), L"late");
    EXPECT_EQ(textOf(SysErrorWmiUnavailable(L"wmi")), L"wmi");
    EXPECT_EQ(textOf(SysErrorCode("f", ENOENT)), describeSystemError("f", ENOENT));
}
