/*
 * Decides when to ask for a newer program version, how to read the answer and what to tell the
 * user, without doing any network access itself. Versions are compared as lists of numbers. The
 * time of the last check carries a check byte in its lowest eight bits, which ties it to a version
 * and a machine number; stamping and testing must use the same byte function.
 */
#include "ui/view/update_check_rules.h"

#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <cstdlib>

namespace mrq
{
// Reads an optional sign and the leading digits of each part and ignores the rest, so
// "6.8.0-45-generic" gives 6, 8, 0. A part without leading digits counts as 0.
std::vector<int64_t> parseVersionNumbers(std::string_view version)
{
    std::vector<int64_t> numbers;
    kiv::split(version, '.', [&](std::string_view part) {
        size_t pos = 0;
        while (pos < part.size() && kiv::isWhiteSpace(part[pos]))
            ++pos;
        bool negative = false;
        if (pos < part.size() && (part[pos] == '+' || part[pos] == '-'))
            negative = part[pos++] == '-';
        int64_t number = 0;
        // The limit leaves room for times ten plus a digit, so the multiplication cannot overflow.
        // Further digits are skipped.
        for (; pos < part.size() && kiv::isDigit(part[pos]); ++pos)
            if (number < INT64_MAX / 10 - 9) // a longer run stays at its largest value
                number = number * 10 + (part[pos] - '0');
        numbers.push_back(negative ? -number : number);
    });
    return numbers;
}

// Depends on the language in use, since the text is translated.
std::string getUnknownVersionTag()
{
    return "<" + kiv::utfConvert<std::string>(kiv::translate(L"unknown version")) + ">";
}

bool isNewerVersionOnline(std::string_view currentVersion, std::string_view onlineVersion)
{
    if (onlineVersion.empty() || onlineVersion == getUnknownVersionTag())
        return true;
    const std::vector<int64_t> current = parseVersionNumbers(currentVersion);
    const std::vector<int64_t> online = parseVersionNumbers(onlineVersion);
    // An online first number 0 means the text did not read: newer, so that the user looks. A running
    // 0.x build compares it by number instead, or it would see an update forever.
    const bool currentStartsWithZero = current.empty() || current.front() == 0;
    if (online.empty() || (online.front() == 0 && !currentStartsWithZero))
        return true;
    // The first differing number decides: 13.10 is newer than 13.2, which a comparison as text
    // would get wrong.
    for (size_t i = 0; i < std::min(current.size(), online.size()); ++i)
        if (current[i] != online[i])
            return online[i] > current[i];
    // With a common beginning the longer version is newer: 13.2.1 online against a running 13.2.
    return online.size() > current.size();
}

std::string parseVersionAnswer(const std::string& body)
{
    const bool onlyDigitsAndDots = body.find_first_not_of("0123456789.") == std::string::npos;
    // The test for empty comes first because front and back need a character. A trailing line
    // break is refused as well.
    if (body.empty() || !onlyDigitsAndDots || body.front() == '.' || body.back() == '.' || body.find("..") != std::string::npos)
        throw kiv::SysError(L"Unexpected server response: \"" + kiv::utfConvert<std::wstring>(body) + L"\"");
    return body;
}

uint8_t updateCheckTimeCheckByte(int64_t time, std::string_view version, uint32_t machineNumber)
{
    // FNV-1a over the three inputs: any change of one of them changes the byte with high likelihood.
    uint32_t hash = 2166136261u;
    const auto add = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (char c : version)
        add(static_cast<uint8_t>(c));
    for (int i = 0; i < 4; ++i)
        add(static_cast<uint8_t>(machineNumber >> (8 * i)));
    // Leaves out the low eight bits, which stampUpdateCheckTime overwrites with the result. The
    // byte computed from a stamped time is therefore the same as the one computed from the
    // original.
    const uint64_t upperTime = static_cast<uint64_t>(time) >> 8;
    for (int i = 0; i < 8; ++i)
        add(static_cast<uint8_t>(upperTime >> (8 * i)));
    return static_cast<uint8_t>(hash ^ (hash >> 8) ^ (hash >> 16) ^ (hash >> 24));
}

// Moves the time by up to 255 in either direction: 1000 becomes a value from 768 to 1023, so a
// stamp can lie slightly after now.
int64_t stampUpdateCheckTime(int64_t now, std::string_view version, uint32_t machineNumber)
{
    return static_cast<int64_t>((static_cast<uint64_t>(now) & ~uint64_t{0xFF}) | updateCheckTimeCheckByte(now, version, machineNumber));
}

bool isUpdateCheckDue(int64_t lastOnlineCheck, int64_t now, std::string_view version, uint32_t machineNumber)
{
    // A stamp made for another version or machine number most likely fails here, which makes a
    // check due at once.
    if (static_cast<uint8_t>(lastOnlineCheck & 0xFF) != updateCheckTimeCheckByte(lastOnlineCheck, version, machineNumber))
        return true;
    // Taken in both directions, so a stamp far in the future also makes a check due instead of
    // blocking it until then.
    const int64_t distance = now > lastOnlineCheck ? now - lastOnlineCheck : lastOnlineCheck - now;
    return distance >= UPDATE_CHECK_INTERVAL_SEC;
}

StartupUpdateStep getStartupUpdateStep(bool serviceNamed, int64_t lastOnlineCheck, int64_t now, std::string_view version,
                                       const std::function<uint32_t()>& machineNumber)
{
    if (!serviceNamed)
        return StartupUpdateStep::nothing;
    // The machine number is fetched only here, so nothing is asked for when no service is named.
    return isUpdateCheckDue(lastOnlineCheck, now, version, machineNumber()) ? StartupUpdateStep::query : StartupUpdateStep::reminderOnly;
}

bool shouldShowNewVersionMenu(std::string_view currentVersion, std::string_view lastOnlineVersion)
{
    // An empty text means no reminder here, although isNewerVersionOnline takes it as newer.
    return !lastOnlineVersion.empty() && isNewerVersionOnline(currentVersion, lastOnlineVersion);
}

std::wstring getNewVersionMenuTitle(std::string_view lastOnlineVersion)
{
    return L"\u2605 " + kiv::replaceCopy(kiv::translate(L"Mirrorwright %x is available!"), L"%x", kiv::utfConvert<std::wstring>(lastOnlineVersion)) +
           L" \u2605";
}

std::wstring getUpdateSearchStatus()
{
    return kiv::translate(L"Searching for software updates...");
}

std::optional<std::wstring> getUpdateCheckResultStatus(int64_t lastOnlineCheckBefore, int64_t lastOnlineCheckAfter)
{
    if (lastOnlineCheckBefore != lastOnlineCheckAfter)
        return std::nullopt;
    return kiv::translate(L"Software update check failed!");
}

// Missing numbers count as 0: "6" gives "6.0" and an empty text "0.0".
std::string kernelMajorMinor(std::string_view kernelRelease)
{
    const std::vector<int64_t> numbers = parseVersionNumbers(kernelRelease);
    const int64_t major = numbers.empty() ? 0 : numbers[0];
    const int64_t minor = numbers.size() < 2 ? 0 : numbers[1];
    return std::to_string(major) + "." + std::to_string(minor);
}

// Cuts off encoding and modifier before splitting: "de_DE.UTF-8" gives de and DE, "de" gives de
// and ZZ, and "C.UTF-8" gives zz and ZZ.
std::pair<std::string, std::string> languageAndCountry(std::string_view localeName)
{
    std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {"zz", "ZZ"};
    const size_t underscore = name.find('_');
    std::string language(name.substr(0, underscore));
    std::string country = underscore == std::string_view::npos ? std::string() : std::string(name.substr(underscore + 1));
    // The field is ten bytes with its terminator.
    if (language.empty() || language.size() > 9)
        language = "zz";
    if (country.empty() || country.size() > 9)
        country = "ZZ";
    return {language, country};
}

// The first variable that is set and not empty wins, in the POSIX order of precedence. With none
// of them the result is empty, which languageAndCountry turns into its placeholders.
std::string userMessagesLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}
}
