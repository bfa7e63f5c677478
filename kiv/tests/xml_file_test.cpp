/*
 * Exercises saveXml and loadXml on real files, with a TempFolder for each test. The saving tests
 * check the bytes written, that equal content leaves the file alone, and which permissions a file
 * ends up with. The loading tests write broken or odd input with writeFile and compare the
 * complete message that loadError returns. The messages contain the path, so the expected texts
 * are built from it with quoted().
 */
#include "kiv/xml_file.h"

#include "kiv/file_error.h"
#include "sandbox_testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using kiv::test::TempFolder;
using kiv::test::readFile;
using kiv::test::writeFile;

namespace
{
// Turns the outcome of a load into text. Only FileError is caught, so an exception of another type
// fails the test instead of being taken for a message.
std::wstring loadError(const std::string& path)
{
    try
    {
        kiv::loadXml(kiv::PathString(path.c_str()));
        return L"<no error>";
    }
    catch (const kiv::FileError& e)
    {
        return e.toString();
    }
}

// Widens char by char without decoding, so it fits only ASCII paths.
std::wstring quoted(const std::string& path) { return L"\"" + std::wstring(path.begin(), path.end()) + L"\""; }

timespec modificationTime(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

// Puts the file at a fixed time long past. A later rewrite stamps the current time and so shows in
// tv_sec, without the test having to sleep. The function returns void because ASSERT_EQ leaves it
// with a plain return.
void setOldModificationTime(const std::string& path)
{
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
}

TEST(XmlFile, SaveWritesTheFixedLayoutAndLoadReadsItBack)
{
    TempFolder dir;
    const std::string path = dir / "GlobalSettings.xml";
    kiv::XmlDoc doc("Settings");
    doc.root().setAttribute("Version", 1);
    // The line break in the value has to be written as references: literal CR LF would come back
    // from the parser as a lone LF.
    doc.root().addChild("Language").setValue("de\r\n");
    kiv::saveXml(doc, kiv::PathString(path.c_str()));

    EXPECT_EQ(readFile(path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                              "<Settings Version=\"1\">\r\n"
                              "    <Language>de&#x0D;&#x0A;</Language>\r\n"
                              "</Settings>\r\n");
    const kiv::XmlDoc back = kiv::loadXml(kiv::PathString(path.c_str()));
    EXPECT_EQ(back.root().getName(), "Settings");
    EXPECT_EQ(back.root().getChild("Language")->getValue(), "de\r\n");
}

TEST(XmlFile, UnchangedContentIsNotRewritten)
{
    TempFolder dir;
    const std::string path = dir / "cfg.xml";
    kiv::XmlDoc doc("Cfg");
    doc.root().addChild("A").setValue("1");
    kiv::saveXml(doc, kiv::PathString(path.c_str()));
    setOldModificationTime(path);

    // The document is the same as the one on disk, so the old time must survive this save.
    kiv::saveXml(doc, kiv::PathString(path.c_str()));
    EXPECT_EQ(modificationTime(path).tv_sec, 1000000000);

    // same size, different content: written
    doc.root().getChild("A")->setValue("2");
    kiv::saveXml(doc, kiv::PathString(path.c_str()));
    EXPECT_NE(modificationTime(path).tv_sec, 1000000000);
    EXPECT_EQ(kiv::loadXml(kiv::PathString(path.c_str())).root().getChild("A")->getValue(), "2");
}

// The configuration folder's files are saved private this way, with the umask out of the picture.
TEST(XmlFile, NewFileGetsTheGivenModeAndARewriteKeepsItsOwn)
{
    TempFolder dir;
    const auto modeOf = [](const std::string& path)
    {
        struct stat st{};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        // Drops the file type bits and keeps the permissions with setuid, setgid and sticky.
        return st.st_mode & 07777;
    };
    kiv::XmlDoc doc("Settings");
    // The umask belongs to the whole process and would clear bits of the requested mode. It is put
    // back once the modes have been checked.
    const ::mode_t oldMask = ::umask(0);
    kiv::saveXml(doc, kiv::test::native(dir / "new.xml"), 0600);
    EXPECT_EQ(modeOf(dir / "new.xml"), 0600u);
    EXPECT_NE(readFile(dir / "new.xml").find("<Settings"), std::string::npos);

    // An existing file with a mode other than the one passed to saveXml: 0640 must stay, not
    // become 0600.
    writeFile(dir / "shared.xml", "old", 0640);
    kiv::saveXml(doc, kiv::test::native(dir / "shared.xml"), 0600);
    EXPECT_EQ(modeOf(dir / "shared.xml"), 0640u);
    ::umask(oldMask);

    // The parent folder doesn't exist: the save has to report an error and leave no file behind.
    EXPECT_NE(kiv::test::fileErrorText([&] { kiv::saveXml(doc, kiv::test::native(dir / "missing/x.xml"), 0600); }), "no error");
    EXPECT_FALSE(kiv::test::exists(dir / "missing/x.xml"));
}

TEST(XmlFile, DeclarationCheck)
{
    TempFolder dir;
    // From 10 bytes on, content must start with a declaration, after a byte-order mark if there is
    // one. In these cases "<?xml" passes when a blank or '?' follows, but not a tab. tag.xml is
    // well-formed XML and is still refused.
    const struct { const char* name; std::string content; bool loads; } cases[] = {
        {"bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><R/>", true},
        {"short.xml", "<R a=\"\"/>", true},                    // under 10 bytes: not checked
        {"bare.xml", "<?xml?><Root/>", true},
        {"tab.xml", "<?xml\tversion=\"1.0\"?><R/>", false},
        {"tag.xml", "<Settings><A/></Settings>", false},
        {"text.xml", "just some text file", false},
    };
    for (const auto& c : cases)
    {
        const std::string path = dir / c.name;
        writeFile(path, c.content);
        if (c.loads)
            EXPECT_EQ(loadError(path), L"<no error>") << c.name;
        else
            EXPECT_EQ(loadError(path), L"File " + quoted(path) + L" does not contain a valid configuration.") << c.name;
    }
}

TEST(XmlFile, ParseErrorNamesTheFileWithRowAndColumnFromOne)
{
    TempFolder dir;
    const std::string path = dir / "broken.xml";
    writeFile(path, "<?xml version=\"1.0\"?>\r\n/<R/>");
    // The parser counts from zero, the message from one: the stray '/' at row 1, column 0 is
    // reported as row 2, column 1.
    EXPECT_EQ(loadError(path), L"Error parsing file " + quoted(path) + L", row 2, column 1.");

    writeFile(path, "<?xml version=\"1.0\"?>\n<R>\n  <A>x</B>\n</R>\n");
    // In "  <A>x</B>" the name B is at offset 8; the error lies behind it at offset 9, hence
    // column 10.
    EXPECT_EQ(loadError(path), L"Error parsing file " + quoted(path) + L", row 3, column 10.");
}

TEST(XmlFile, OpenErrorsPassThrough)
{
    TempFolder dir;
    const std::wstring error = loadError(dir / "missing.xml");
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(error.rfind(L"Cannot open file " + quoted(dir / "missing.xml"), 0), 0u) << error;
}

TEST(XmlFile, LargeFilesAreReadWhole)
{
    TempFolder dir;
    const std::string path = dir / "large.xml";
    kiv::XmlDoc doc("Big");
    for (int i = 0; i < 30000; ++i)
        doc.root().addChild("Item").setValue(std::string(20, static_cast<char>('a' + i % 26)));
    kiv::saveXml(doc, kiv::PathString(path.c_str()));
    // An item takes 4 bytes of indent, 6 + 20 + 7 for tags and text, and 2 for the line end: 39 *
    // 30000 = 1170000 bytes, above the 786432 required here.
    EXPECT_GT(readFile(path).size(), 3 * 256 * 1024u); // several read blocks
    EXPECT_EQ(kiv::loadXml(kiv::PathString(path.c_str())).root().childCount(), 30000u);
}
