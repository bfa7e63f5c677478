/*
 * Gives the configuration tests their fixture bytes, file times and modes, and expected text with
 * the line ends of written files. A failing stat throws, so a missing file cannot pass as one with
 * a zero time or mode.
 */
#include "base/config/tests/config_testutil.h"

#include "kiv/tests/sandbox_testutil.h"

#include <sys/stat.h>

#include <stdexcept>

namespace mrq::test
{
std::string fixture(const std::string& name)
{
    return kiv::test::readFile(std::string(MW_CONFIG_TEST_DATA) + "/" + name);
}

std::string copyFixture(const std::string& name, const std::string& folder)
{
    const std::string path = folder + "/" + name;
    kiv::test::writeFile(path, fixture(name));
    return path;
}

timespec modificationTime(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("stat failed: " + path);
    return info.st_mtim;
}

mode_t fileMode(const std::string& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("stat failed: " + path);
    // st_mode also carries the file type: 0100640 becomes 0640, while the set-id and sticky bits
    // stay.
    return info.st_mode & 07777;
}

std::string crlfLines(const std::string& linesWithLf)
{
    std::string out;
    // Each LF gets a CR whatever precedes it, so the input must hold bare LFs.
    for (const char ch : linesWithLf)
        if (ch == '\n')
            out += "\r\n";
        else
            out += ch;
    return out;
}
}
