/*
 * Renders a finished run into one JSON request, compresses it, posts it and judges the reply. The
 * steps in the unnamed namespace signal failure by throwing kiv::SysError. The entry point at the
 * end turns such an error into the single kiv::FileError that callers see, with the address in its
 * message. The service address, certificate file and source of the machine number come in through
 * EmailService, so the sending code has no fixed server of its own.
 */
#include "base/log/email_notify.h"

#include "base/log/log_html.h"
#include "base/log/log_text.h"
#include "kiv/file_error.h"
#include "kiv/format_unit.h"
#include "kiv/i18n.h"
#include "kiv/json.h"
#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/sys_info.h"
#include "kiv/url_encoding.h"
#include "kiv/utf.h"
#include "kiv/zlib_wrap.h"
#include "libcurl/http_client.h"

using namespace mrq;
using kiv::MessageType;

namespace
{
// A reply may be anything a server sends; a message quotes only its start.
constexpr size_t REPLY_QUOTE_MAX_CHARS = 1000;

std::wstring quoteReply(std::string_view reply)
{
    // Converted before it is cut: the limit then counts wide characters, and the cut cannot split
    // a multi-byte UTF-8 sequence. A reply of 1,200 characters becomes its first 1,000 plus the
    // marker, one of exactly 1,000 stays whole.
    std::wstring text = kiv::utfConvert<std::wstring>(reply);
    if (text.size() > REPLY_QUOTE_MAX_CHARS)
        text = text.substr(0, REPLY_QUOTE_MAX_CHARS) + L" [...]";
    return text;
}

const char* getSyncResultWord(SyncResult result)
{
    switch (result)
    {
        case SyncResult::finishedSuccess: return "success";
        case SyncResult::finishedWarning: return "warning";
        case SyncResult::finishedError: return "error";
        case SyncResult::aborted: return "aborted";
    }
    // Reached only with a value outside the four cases. With no default label, a compiler that
    // checks switches over enums can report a newly added result.
    return "";
}

std::string buildRequestJson(const std::string& emailAddress, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                             const std::wstring& displayPath, uint32_t machineNumber)
{
    // Fetched once, so that the four rendered bodies describe the same system.
    const SystemDescription system = getSystemDescription();
    kiv::JsonValue request(kiv::JsonValue::Type::object);
    // Setting a name a second time replaces its value, so each name must stay unique.
    auto set = [&](const char* name, kiv::JsonValue value) { request.members.insertOrAssign(name, std::move(value)); };
    // Counts over the complete log, independent of the list limits given to the bodies.
    auto count = [&](MessageType type) { return kiv::JsonValue(static_cast<int64_t>(countEntries(log, type))); };

    set("email_address", kiv::JsonValue(emailAddress));
    set("email_subject", kiv::JsonValue(impl::utf8(generateLogTitle(summary))));
    set("email_txt", kiv::JsonValue(generateLogTxt(summary, log, LOG_LIST_MAX_FILE, LOG_BODY_MAX_EMAIL, displayPath, system)));
    set("email_html", kiv::JsonValue(generateLogHtml(summary, log, LOG_LIST_MAX_FILE, LOG_BODY_MAX_EMAIL, displayPath, system)));
    set("email_short_txt", kiv::JsonValue(generateLogTxt(summary, log, LOG_LIST_MAX_SHORT, 0, displayPath, system)));
    set("email_short_html", kiv::JsonValue(generateLogHtml(summary, log, LOG_LIST_MAX_SHORT, 0, displayPath, system)));
    set("sync_result", kiv::JsonValue(getSyncResultWord(summary.result)));
    set("processed_items", kiv::JsonValue(static_cast<int64_t>(summary.statsProcessed.items)));
    set("processed_bytes", kiv::JsonValue(summary.statsProcessed.bytes));
    set("total_items", kiv::JsonValue(static_cast<int64_t>(summary.statsTotal.items)));
    set("total_bytes", kiv::JsonValue(summary.statsTotal.bytes));
    set("total_time", kiv::JsonValue(summary.totalTimeMs / 1000));
    set("log_info_total", count(MessageType::info));
    set("log_warning_total", count(MessageType::warning));
    set("log_error_total", count(MessageType::error));
    set("mwr_version", kiv::JsonValue(MW_VERSION));
    set("hw", kiv::JsonValue(std::to_string(machineNumber)));
    return kiv::serializeJson(request, "", "");
}

// Returns normally only if the reply has the status "ok" and no error field.
void sendLogAsEmail(const std::string& emailAddress, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                    const AbstractPath& logFilePath, const NotifyStatusFn& notifyStatus, const EmailService& service)
{
    // Checked first, so a mistyped address costs neither the machine number query nor the
    // rendering of the log.
    if (!kiv::isValidEmail(emailAddress))
        throw kiv::SysError(kiv::translate(L"Please enter a valid email address."));

    const std::wstring displayPath = AFS::getDisplayPath(logFilePath);

    uint32_t machineNumber = 0;
    // The entry point catches kiv::SysError, so a kiv::FileError is rethrown as one here to get
    // the same message about the address. Its text becomes the details of that message, hence the
    // blank lines are closed up: "A\n\nB" => "A\nB".
    try
    {
        machineNumber = service.getMachineNumber();
    }
    catch (const kiv::FileError& e)
    {
        throw kiv::SysError(kiv::replaceCopy(e.toString(), L"\n\n", L"\n"));
    }

    const std::string body = kiv::compressAsGzip(buildRequestJson(emailAddress, summary, log, displayPath, machineNumber));

    const std::wstring statusText =
        kiv::replaceCopy(kiv::translate(L"Sending email notification to %x"), L"%x", kiv::utfConvert<std::wstring>(emailAddress));
    int64_t bytesSent = 0;
    // The callback receives increments, the status shows their sum: after 300 and 200 it formats
    // 500. An empty notifyStatus is allowed and only skips the display.
    const kiv::IoCallback notifyUpload = [&](int64_t bytesDelta) {
        bytesSent += bytesDelta;
        if (notifyStatus)
            notifyStatus(statusText + L" (" + kiv::formatFileSize(bytesSent) + L")");
    };

    const std::string reply = kiv::httpRequest(service.baseUrl + "/email_notify", body, "application/octet-stream", notifyUpload,
                                               L"MWR-Email-Notify", service.caCertFilePath)
                                  .readAll(nullptr);

    std::string status;
    // An error field throws as soon as it is met, even beside an "ok" status or with an empty
    // value. Among several status fields the last one visited counts.
    for (const auto& [name, value] : kiv::xWwwFormUrlDecode(reply))
        if (name == "error")
            throw kiv::SysError(quoteReply(value));
        else if (name == "status")
            status = value;

    // A reply without a status field leaves the string empty and fails here too. The whole reply
    // is quoted, not just the status, since it may not be form data at all.
    if (status != "ok")
        throw kiv::SysError(L"Server returned unexpected response: " + quoteReply(reply));
}
}

// The values follow the member order of EmailService. The machine number function is passed, not
// called: it runs only when an e-mail is sent.
EmailService mrq::getDefaultEmailService() { return {MW_WEB_SERVICE_URL, {}, kiv::getMachineNumber}; }

void mrq::sendLogAsEmailImpl(const std::string& emailAddress, const ProcessSummary& summary, const std::vector<kiv::LogEntry>& log,
                             const AbstractPath& logFilePath, const NotifyStatusFn& notifyStatus, const EmailService& service)
{
    try
    {
        sendLogAsEmail(emailAddress, summary, log, logFilePath, notifyStatus, service);
    }
    catch (const kiv::SysError& e)
    {
        throw kiv::FileError(kiv::replaceCopy(kiv::translate(L"Cannot send notification email to %x."), L"%x",
                                              kiv::quotePath(kiv::utfConvert<std::wstring>(emailAddress))),
                             e.toString());
    }
}
