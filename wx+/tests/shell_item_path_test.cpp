// Paths of dropped items and of items named on the command line, without a display.
#include "wx+/shell_item_drop.h"

#include "kiv/file_error.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kiv;

TEST(ResolveShellItemPath, pathsAndFileUrisBecomeAbsoluteOthersFail)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
    // A relative item is resolved against the working directory, so the expected value is built
    // from it at run time.
    const std::string here(cwd);
    struct Case
    {
        std::string item;
        std::string expected;
    };
    // Plain paths are normalised as text: "x/.." cancels out, "." and the trailing slash go. In
    // URIs, %3B becomes ";" while "+" stays a plus, and the scheme's case does not matter.
    const Case cases[] = {
        {"/tmp/a b", "/tmp/a b"},
        {"/tmp/x/../y/./z/", "/tmp/y/z"},
        {"docs/x", here + "/docs/x"},
        {"file:///tmp/a%20b%3B%22", "/tmp/a b;\""},
        {"file://localhost/tmp/x+y", "/tmp/x+y"},
        {"FILE:///tmp/x", "/tmp/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveShellItemPath(PathString(c.item)), PathString(c.expected)) << c.item;

    // In turn: another scheme, another host, an escape that is not hexadecimal, a file URI without
    // an absolute path, and nothing at all.
    for (const char* bad : {"https://host/x", "file://otherhost/x", "file:///tmp/%zz", "file:relative", ""})
        try
        {
            resolveShellItemPath(PathString(bad));
            ADD_FAILURE() << bad;
        }
        catch (const FileError& e)
        {
            // Only the start is compared, up to the blank line, so the reason after it may differ
            // per case.
            EXPECT_TRUE(e.toString().starts_with(L"Cannot determine final path for \"" + utfConvert<std::wstring>(std::string(bad)) + L"\".\n\n"))
                << utfConvert<std::string>(e.toString());
        }
}
