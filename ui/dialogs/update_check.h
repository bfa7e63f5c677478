// Whether a newer version is out: the manual check ("&Check for updates now") with its popups, the
// automatic check split into preparation (GUI thread), query (any thread) and evaluation (GUI thread),
// and the update-available popup with the change list and the download page. The service and the web
// site come from the build settings; a build without a service makes no request: its manual check
// says so, the automatic one ends as offline. Every address is https. Query failures are SysErrors and never end the
// program: the prepared check and its result carry them. GUI-thread functions show modal popups.
#pragma once

#include "kiv/sys_error.h"
#include "kiv/path_string.h"
#include "kiv/url_encoding.h"
#include "wx+/popup_dialog.h"

#include <memory>
#include <optional>
#include <string>

class wxWindow;

namespace mrq
{
struct UpdateEndpoints
{
    std::string serviceUrl; // endpoints below it: "/latest_version", "/latest_changes", "/auto_updater"
    std::string websiteUrl; // the download page "/get_latest.php"
    std::string probeUrl;   // a page whose answer shows the internet is reachable
    kiv::PathString caCertFile; // empty: the system's trust store
};
const UpdateEndpoints& getUpdateEndpoints();
void setUpdateEndpoints(const UpdateEndpoints& endpoints); // the build's are the default
bool hasUpdateService(); // whether a service is named at all

kiv::FormParams getUpdateRequestParams(); // GUI thread
std::string queryLatestOnlineVersion(const kiv::FormParams& params); // throws SysError
bool isInternetReachable();
void openDownloadPage(wxWindow* parent);

struct UpdateCheckResultPrep
{
    kiv::FormParams postParameters;
    std::optional<kiv::SysError> error;
};
struct UpdateCheckResult
{
    std::string onlineVersion; // empty on failure
    std::optional<kiv::SysError> error;
    bool internetIsAlive = false;
};

void checkForUpdateNow(wxWindow* parent, std::string& lastOnlineVersion);
std::shared_ptr<const UpdateCheckResultPrep> prepareUpdateCheck();
std::shared_ptr<const UpdateCheckResult> runUpdateCheck(const std::shared_ptr<const UpdateCheckResultPrep>& prep);
// now: the time stamped into lastOnlineCheck after a successful query.
void evaluateUpdateCheck(wxWindow* parent, int64_t& lastOnlineCheck, std::string& lastOnlineVersion,
                         const std::shared_ptr<const UpdateCheckResult>& result, int64_t now);

// The machine number read once; 0 when it cannot be read.
uint32_t getMachineNumberOrZero();

// The change list since this version, and the choice of the download into a private folder (when the
// service listed its files) or the download page.
void showUpdateAvailableDialog(wxWindow* parent, const std::string& onlineVersion);
// The popup's texts and pictures.
kiv::PopupDialogCfg updateAvailablePopupCfg(const std::string& onlineVersion, const std::wstring& changeList, bool autoUpdateAvailable);
kiv::PopupImages updateAvailablePopupImages();
}
