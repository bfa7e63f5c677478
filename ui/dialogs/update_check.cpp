/*
 * Asks the update service for the newest version and leads the user to the download or the home
 * page. checkForUpdateNow does it in one go and reports each outcome; prepareUpdateCheck,
 * runUpdateCheck and evaluateUpdateCheck, called in this order, split it so that errors travel in
 * the results and dialogs appear only in the last step. Both ways remember in the caller's
 * lastOnlineVersion what was last found. The endpoints are one value for the whole process without
 * a lock, so they must not be replaced while another thread is checking.
 */
#include "ui/dialogs/update_check.h"

#include "base/config/program_folders.h"
#include "kiv/dpi_scale.h"
#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/shell_execute.h"
#include "kiv/string_tools.h"
#include "kiv/sys_info.h"
#include "kiv/utf.h"
#include "libcurl/http_client.h"
#include "localization/translations.h"
#include "ui/dialogs/update_download.h"
#include "ui/view/auto_update_reply.h"
#include "base/build_info.h"
#include "ui/view/update_check_rules.h"
#include "wx+/image_resources.h"
#include "wx+/popup_dialog.h"

#include <charconv>
#include <cmath>
#include <sys/utsname.h>

namespace mrq
{
namespace
{
// Built from the build's settings at the first call and handed out as changeable, which is how
// setUpdateEndpoints replaces it.
UpdateEndpoints& endpoints()
{
    static UpdateEndpoints value{MW_UPDATE_SERVICE_URL, MW_UPDATE_WEBSITE_URL, MW_UPDATE_PROBE_URL, {}};
    return value;
}

bool isHttps(const std::string& url)
{
    return kiv::startsWithAsciiNoCase(url, std::string_view("https://"));
}

// The service's address of the endpoint; SysError when the build has none or it is not https.
std::string endpointUrl(const char* endpoint)
{
    const std::string& service = getUpdateEndpoints().serviceUrl;
    if (service.empty())
        throw kiv::SysError(kiv::translate(L"This build names no update service."));
    if (!isHttps(service))
        throw kiv::SysError(L"The update service must be reached over https: " + kiv::utfConvert<std::wstring>(service));
    // Joined as they stand: the endpoint brings its leading slash, so the service address should
    // end without one.
    return service + endpoint;
}

// The host part of the website's address, for messages. Without a slash, find gives npos and
// substr keeps the rest: "host/page" and "host" both give "host". A port would stay in.
std::wstring websiteDomain()
{
    std::string_view site = getUpdateEndpoints().websiteUrl;
    if (const size_t scheme = site.find("://"); scheme != std::string_view::npos)
        site.remove_prefix(scheme + 3);
    return kiv::utfConvert<std::wstring>(site.substr(0, site.find('/')));
}

std::wstring upToDateText()
{
    // The version is put in after translating, by replacing the program's name, so a translation
    // has to keep that name unchanged for the version to appear.
    return kiv::replaceCopy(kiv::translate(L"Mirrorwright is up-to-date."), L"Mirrorwright", L"Mirrorwright " + getVersionText());
}

kiv::PopupDialogCfg checkPopupCfg()
{
    return kiv::PopupDialogCfg().setTitle(kiv::translate(L"Check for Software Updates"));
}

// The answer is accept for Check and acceptAll for Retry; callers treat whatever else comes back
// as a refusal.
kiv::ConfirmationButton askCheckManually(wxWindow* parent, const kiv::SysError& error)
{
    return kiv::showConfirmationDialog3(
        parent, kiv::DialogInfoType::error,
        checkPopupCfg()
            .setMainText(kiv::translate(L"Cannot find current Mirrorwright version number online. A newer version is likely available. Check manually now?"))
            .setDetailText(error.toString()),
        kiv::translate(L"&Check"), kiv::translate(L"&Retry"));
}

std::string readBody(kiv::HttpInputStream&& stream)
{
    return stream.readAll(nullptr);
}
}

const UpdateEndpoints& getUpdateEndpoints()
{
    return endpoints();
}

// Assigns into the existing object, so references from getUpdateEndpoints stay valid and see the
// new values.
void setUpdateEndpoints(const UpdateEndpoints& value)
{
    endpoints() = value;
}

bool hasUpdateService()
{
    return !getUpdateEndpoints().serviceUrl.empty();
}

uint32_t getMachineNumberOrZero()
{
    // Determined once per process, and a failure is kept as well: after one FileError the answer
    // remains 0 until the program ends.
    static const uint32_t number = [] {
        try
        {
            return kiv::getMachineNumber();
        }
        catch (const kiv::FileError&)
        {
            return uint32_t{0};
        }
    }();
    return number;
}

kiv::FormParams getUpdateRequestParams()
{
    struct utsname system{};
    const std::string kernel = ::uname(&system) == 0 ? kernelMajorMinor(system.release) : "0.0";
    // Remains the answer when no entry of the translation list matches the current language.
    std::string programLanguage = "zz";
    for (const TranslationInfo& translation : getTranslationList())
        if (translation.language == getCurrentLanguage())
            programLanguage = translation.localeName;
    char scale[32];
    // to_chars ignores the locale, so a factor of 1.5 is sent as "1.5" even where the user writes
    // a comma. It adds no terminating zero, hence the string built from start and end.
    const auto [end, ec] = std::to_chars(scale, scale + sizeof(scale), kiv::getDpiScaleFactor());
    const auto [language, country] = languageAndCountry(userMessagesLocaleName());
    // The architecture is the pointer width of this program, not the kernel's: a 32-bit build on a
    // 64-bit system reports 32.
    return {
        {"mwr_version", getVersionTextUtf8()},
        {"installation_type", isPortableVersion() ? "Portable" : "LocalMachine"},
        {"os_name", "Linux"},
        {"os_version", kernel},
        {"os_arch", sizeof(void*) == 8 ? "64" : "32"},
        {"dip_scale", ec == std::errc() ? std::string(scale, end) : "1"},
        {"mwr_lang", programLanguage},
        {"language", language},
        {"country", country},
    };
}

std::string queryLatestOnlineVersion(const kiv::FormParams& params)
{
    // Settled before anything is sent: a missing or non-https service address throws here, without
    // a request.
    const std::string url = endpointUrl("/latest_version");
    return parseVersionAnswer(readBody(kiv::httpPostForm(url, params, nullptr, L"MWR-Update-Check", getUpdateEndpoints().caCertFile)));
}

bool isInternetReachable()
{
    // Through the same trust as the service, so that a probe over https can succeed where the
    // service's own certificates are trusted.
    const std::string& probe = getUpdateEndpoints().probeUrl;
    // Without an https probe the network counts as unreachable, so evaluateUpdateCheck stays
    // silent after a failed check and checkForUpdateNow reports a connection error.
    if (!isHttps(probe))
        return false;
    try
    {
        // The answer's content does not matter: a request that does not throw is proof enough.
        kiv::httpGetRequest(probe, L"MWR-Update-Check", getUpdateEndpoints().caCertFile);
        return true;
    }
    catch (const kiv::SysError&)
    {
        return false;
    }
}

void openDownloadPage(wxWindow*)
{
    const std::string& site = getUpdateEndpoints().websiteUrl;
    // An address that is not https is never passed to the browser; the call then does nothing.
    if (!isHttps(site))
        return;
    try
    {
        kiv::openWithDefaultApp(kiv::PathString(site + "/get_latest.php"));
    }
    catch (const kiv::FileError&) // not reported: the user sees no browser and can look himself
    {
    }
}

void checkForUpdateNow(wxWindow* parent, std::string& lastOnlineVersion)
{
    // No connection error with a Retry that cannot succeed: there is nothing to connect to.
    if (!hasUpdateService())
        return kiv::showNotificationDialog(parent, kiv::DialogInfoType::info, checkPopupCfg().setMainText(kiv::translate(L"This build names no update service.")));
    // Each round is one complete attempt. Only a Retry, in either error dialog, leads to another;
    // the other answers leave the function.
    for (;;)
    {
        try
        {
            const std::string onlineVersion = queryLatestOnlineVersion(getUpdateRequestParams());
            // Stored before any dialog opens, so that evaluateUpdateCheck, given the same
            // variable, does not announce this version a second time.
            lastOnlineVersion = onlineVersion;
            if (isNewerVersionOnline(getVersionTextUtf8(), onlineVersion))
                showUpdateAvailableDialog(parent, onlineVersion);
            else
                kiv::showNotificationDialog(parent, kiv::DialogInfoType::info, checkPopupCfg().setMainText(upToDateText()),
                                            kiv::PopupImages().setIconImage(kiv::loadImage("update_check")));
            return;
        }
        catch (const kiv::SysError& e)
        {
            if (isInternetReachable())
            {
                // The tag records that the user has been told of the failure: evaluateUpdateCheck
                // asks nothing while it is stored.
                lastOnlineVersion = getUnknownVersionTag();
                switch (askCheckManually(parent, e))
                {
                    case kiv::ConfirmationButton::accept: return openDownloadPage(parent);
                    // Inside the switch, continue still belongs to the surrounding loop and starts
                    // the next attempt.
                    case kiv::ConfirmationButton::acceptAll: continue;
                    default: return;
                }
            }
            // Reached only when the probe failed too, since each answer above returns or
            // continues. lastOnlineVersion keeps its value on this path.
            if (kiv::showConfirmationDialog(parent, kiv::DialogInfoType::error,
                                            checkPopupCfg()
                                                .setMainText(kiv::replaceCopy(kiv::translate(L"Unable to connect to %x."), L"%x", websiteDomain()))
                                                .setDetailText(e.toString()),
                                            kiv::translate(L"&Retry")) != kiv::ConfirmationButton::accept)
                return;
        }
    }
}

std::shared_ptr<const UpdateCheckResultPrep> prepareUpdateCheck()
{
    auto prep = std::make_shared<UpdateCheckResultPrep>();
    try
    {
        prep->postParameters = getUpdateRequestParams();
    }
    catch (const kiv::SysError& e)
    {
        // Kept instead of thrown, so that the caller always gets an object to pass on to
        // runUpdateCheck.
        prep->error = e;
    }
    return prep;
}

std::shared_ptr<const UpdateCheckResult> runUpdateCheck(const std::shared_ptr<const UpdateCheckResultPrep>& prep)
{
    auto result = std::make_shared<UpdateCheckResult>();
    try
    {
        // Thrown again inside this try, so that a failed preparation takes the same way as a
        // failed request, including the probe.
        if (prep->error)
            throw *prep->error;
        result->onlineVersion = queryLatestOnlineVersion(prep->postParameters);
        // An answer from the service already proves the connection; the extra probe is made only
        // after a failure.
        result->internetIsAlive = true;
    }
    catch (const kiv::SysError& e)
    {
        result->error = e;
        result->internetIsAlive = isInternetReachable();
    }
    return result;
}

// Takes the result of runUpdateCheck and updates the caller's two stored values. Dialogs appear
// for a version not announced yet, or for a failure while the network works and the user has not
// been asked about it.
void evaluateUpdateCheck(wxWindow* parent, int64_t& lastOnlineCheck, std::string& lastOnlineVersion,
                         const std::shared_ptr<const UpdateCheckResult>& result, int64_t now)
{
    if (!result->error)
    {
        // Only a successful check is stamped; after an error the time of the last check stays as
        // it was.
        lastOnlineCheck = stampUpdateCheckTime(now, getVersionTextUtf8(), getMachineNumberOrZero());
        // Announced once per new online version.
        if (result->onlineVersion != lastOnlineVersion)
        {
            // Stored even if it is not newer than this program. With "9.1" stored, an answer of
            // "9.2" is compared and, if newer, shown; the next "9.2" passes silently.
            lastOnlineVersion = result->onlineVersion;
            if (isNewerVersionOnline(getVersionTextUtf8(), result->onlineVersion))
                showUpdateAvailableDialog(parent, result->onlineVersion);
        }
        return;
    }
    if (result->internetIsAlive)
    {
        // The user has already answered this question. The next successful check replaces the tag
        // and thereby allows a later failure to ask again.
        if (lastOnlineVersion == getUnknownVersionTag())
            return;
        switch (askCheckManually(parent, *result->error))
        {
            case kiv::ConfirmationButton::accept:
                lastOnlineVersion = getUnknownVersionTag();
                return openDownloadPage(parent);
            case kiv::ConfirmationButton::acceptAll:
                // Retry checks again right here, so the caller waits for the network. The tag is
                // not stored first, so a repeated failure asks again instead of ending silently.
                return evaluateUpdateCheck(parent, lastOnlineCheck, lastOnlineVersion, runUpdateCheck(prepareUpdateCheck()), now);
            default:
                lastOnlineVersion = getUnknownVersionTag();
                return;
        }
    }
    // Offline: silent, and the main window then sees no newer version.
    if (lastOnlineVersion.empty())
        lastOnlineVersion = getVersionTextUtf8();
}

kiv::PopupDialogCfg updateAvailablePopupCfg(const std::string& onlineVersion, const std::wstring& changeList, bool autoUpdateAvailable)
{
    kiv::PopupDialogCfg cfg =
        checkPopupCfg()
            .setMainText(kiv::replaceCopy(kiv::translate(L"Mirrorwright %x is available!"), L"%x", kiv::utfConvert<std::wstring>(onlineVersion)) +
                         L"\n\n" + kiv::translate(L"Auto-update now or download manually from the Mirrorwright home page?"))
            .setDetailText(changeList);
    // showUpdateAvailableDialog reads the file list when the answer is accept, so that answer must
    // not be available without a list.
    if (!autoUpdateAvailable)
        cfg.disableAnswer(kiv::ConfirmationButton::accept);
    return cfg;
}

kiv::PopupImages updateAvailablePopupImages()
{
    // No taller than a line of the button's text: a taller picture makes the button higher than its
    // neighbours and lowers its label.
    const int heartSize = kiv::dipToPixels(16);
    return kiv::PopupImages()
        .setIconImage(kiv::loadImage("Mirrorwright", kiv::scaleByDpi(48)))
        .setAnswerImage(kiv::ConfirmationButton::accept, kiv::loadImage("mwr_heart", heartSize));
}

// Makes two independent requests before the dialog opens, one for the changes and one for the
// files. Neither failure prevents the dialog: the error goes into its details, and without a file
// list only the auto-update button is disabled.
void showUpdateAvailableDialog(wxWindow* parent, const std::string& onlineVersion)
{
    std::wstring changeList;
    try
    {
        // Names the running version, so that the service can tell from where the changes are
        // wanted; the encoding keeps special characters from breaking the query.
        const std::string url = endpointUrl("/latest_changes") + "?" + kiv::xWwwFormUrlEncode({{"since", getVersionTextUtf8()}});
        changeList = kiv::utfConvert<std::wstring>(readBody(kiv::httpGetRequest(url, L"MWR-Update-Check", getUpdateEndpoints().caCertFile)));
    }
    catch (const kiv::SysError& e)
    {
        changeList = kiv::translate(L"Failed to retrieve update information.") + L"\n\n" + e.toString();
    }

    // Stays empty when the request throws, which is what disables the auto-update answer below.
    std::optional<AutoUpdateList> updateList;
    try
    {
        const kiv::FormParams params{{"mwr_version", getVersionTextUtf8()},
                                     {"os_name", "Linux"},
                                     {"os_arch", sizeof(void*) == 8 ? "64" : "32"},
                                     {"installation_type", isPortableVersion() ? "Portable" : "Local"}};
        updateList = parseAutoUpdateReply(
            readBody(kiv::httpPostForm(endpointUrl("/auto_updater"), params, nullptr, L"MWR-Auto-Updater", getUpdateEndpoints().caCertFile)));
    }
    catch (const kiv::SysError& e)
    {
        // Placed before the text gathered so far, so the changes remain readable below the error;
        // if both requests failed, both errors are shown.
        changeList = kiv::translate(L"Failed to retrieve update information.") + L"\n\n" + e.toString() + L"\n\n\n" + changeList;
    }

    switch (kiv::showConfirmationDialog3(parent, kiv::DialogInfoType::info, updateAvailablePopupCfg(onlineVersion, changeList, updateList.has_value()),
                                         kiv::translate(L"&Auto-update"), kiv::translate(L"&Home page"), updateAvailablePopupImages()))
    {
        // The list can be read without a check, since this answer is disabled when there is none.
        case kiv::ConfirmationButton::accept:
            // The service's command line is never run: the user installs from the shown folder.
            return runAutoUpdate(parent, updateList->files, onlineVersion, getUpdateEndpoints().caCertFile);
        // This dialog uses acceptAll for the home page button, unlike askCheckManually, where it
        // means Retry.
        case kiv::ConfirmationButton::acceptAll: return openDownloadPage(parent);
        default: return;
    }
}
}
