// The e-mail notification of a run: the summary and the log, rendered as text and HTML in a full and
// a short form, sent gzipped as one JSON object by HTTPS POST to the notification service, which
// delivers the mail. The bodies name the log file but carry no file. Every failure is a FileError
// "Cannot send notification email to %x." with the cause as details; nothing is retried.
//
//   "no-at-sign"                          => fails before anything is sent
//   reply "status=ok"                     => sent
//   reply "status=ok&error=Quota"         => fails with "Quota"
//   reply "" or "status=busy"             => fails with "Server returned unexpected response: ..."
#pragma once

#include "afs/abstract.h"
#include "base/log/log_files.h"
#include "base/log/process_summary.h"
#include "kiv/extra_log.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mrq
{
struct EmailService
{
    std::string baseUrl;            // the request goes to baseUrl + "/email_notify"
    kiv::PathString caCertFilePath; // empty: the system's trust store
    std::function<uint32_t()> getMachineNumber;
};
// The build's service address, the system's trust store and this computer's machine number.
EmailService getDefaultEmailService();

void sendLogAsEmailImpl(const std::string& emailAddress, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                        const AbstractPath& logFilePath, const NotifyStatusFn& notifyStatus,
                        const EmailService& service = getDefaultEmailService()); // throw FileError
}
