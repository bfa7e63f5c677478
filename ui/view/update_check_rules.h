// The rules of the update check that need neither a window nor the network: the order of version
// texts, the service's version answer, the check byte that guards the stored time of the last check
// (and with it the seven-day rule), the main window's reminder and status texts, and the system facts
// the request names (kernel version, the user's language and country). parseVersionAnswer throws SysError; nothing else throws.
//
//   current "7.12": "7.13", "7.12.1", "8", "" and the unknown tag are newer; "7.2", "6.99", "7.12" are not
//   current "1.0":  "0.9" is newer (an unreadable first number);  current "0.1": "0.2" newer, "0.0.9" not
//   no update service named => StartupUpdateStep::nothing, whatever is stored
//   parseVersionAnswer("7..13") => SysError "Unexpected server response: \"7..13\""
//   languageAndCountry("de_AT.UTF-8") => {"de", "AT"}      ("C") => {"zz", "ZZ"}
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mrq
{
// At every '.': blanks skipped, an optional sign, the digits up to the first other character; a part
// without digits is 0.
std::vector<int64_t> parseVersionNumbers(std::string_view version);

// "<" + translated "unknown version" + ">": stored when the service named no version.
std::string getUnknownVersionTag();

bool isNewerVersionOnline(std::string_view currentVersion, std::string_view onlineVersion);

// Digits and single dots, neither first nor last; the answer itself, else SysError.
std::string parseVersionAnswer(const std::string& body);

// One byte of the version, the machine and the time without its lowest byte; the stored time carries
// it in its lowest byte, so a time edited, or copied from another computer or version, reads as none.
uint8_t updateCheckTimeCheckByte(int64_t time, std::string_view version, uint32_t machineNumber);
int64_t stampUpdateCheckTime(int64_t now, std::string_view version, uint32_t machineNumber);

// No query while the stored time is valid and less than seven days away, in either direction.
inline constexpr int64_t UPDATE_CHECK_INTERVAL_SEC = 7 * 24 * 3600;
bool isUpdateCheckDue(int64_t lastOnlineCheck, int64_t now, std::string_view version, uint32_t machineNumber);

// What the main window's first idle moment does. A build that names no update service neither asks
// nor reminds: a query could only fail, and the reminder's check could not reach anything either.
// machineNumber is asked only where a service is named: its hash loads the cryptographic library,
// which a start without a check has no use for.
enum class StartupUpdateStep
{
    nothing,
    reminderOnly,
    query,
};
StartupUpdateStep getStartupUpdateStep(bool serviceNamed, int64_t lastOnlineCheck, int64_t now, std::string_view version,
                                       const std::function<uint32_t()>& machineNumber);

// The reminder in the main window's menu bar: for a stored version newer than the running one. An
// empty stored version (no check has found one yet) gives none, so that no title "Mirrorwright  is
// available!" appears; the tag of an unreadable version still gives one.
bool shouldShowNewVersionMenu(std::string_view currentVersion, std::string_view lastOnlineVersion);
// "\u2605 " + translated "Mirrorwright %x is available!" + " \u2605"
std::wstring getNewVersionMenuTitle(std::string_view lastOnlineVersion);

// The temporary status texts of the automatic check: while it runs, and after it when the stored
// time of the last check stayed as it was (the check did not succeed); none after a success.
std::wstring getUpdateSearchStatus();
std::optional<std::wstring> getUpdateCheckResultStatus(int64_t lastOnlineCheckBefore, int64_t lastOnlineCheckAfter);

// The kernel's "major.minor" of a release text such as "6.1.0-18-amd64"; "0.0" when it names none.
std::string kernelMajorMinor(std::string_view kernelRelease);

// ISO 639 language and ISO 3166 country of a POSIX locale name ("de_AT.UTF-8@euro"); "zz" and "ZZ"
// where it names none (empty, "C", "POSIX").
std::pair<std::string, std::string> languageAndCountry(std::string_view localeName);
// The user's messages locale: LC_ALL, then LC_MESSAGES, then LANG, the first one set and not empty.
std::string userMessagesLocaleName();
}
