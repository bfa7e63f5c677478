/*
 * Builds an XML tree with one element per log entry and passes it to the XML writer, and makes a
 * dated name for such a file. The two functions share no state, so their order does not matter.
 */
#include "base/log/error_log.h"

#include "base/config/config_file.h"
#include "afs/secret_redaction.h"
#include "kiv/time.h"
#include "kiv/xml_doc.h"
#include "kiv/xml_file.h"

#include <cstdio>

using namespace mrq;

void mrq::writeErrorLogXml(const std::vector<kiv::LogEntry>& log, const kiv::PathString& filePath)
{
    kiv::XmlDoc doc("Log");
    for (const kiv::LogEntry& entry : log)
    {
        // The element names are fixed English words, not translated labels, so the tags do not
        // depend on the language. A type that is neither error nor warning becomes Info.
        const char* name = entry.type == kiv::MessageType::error     ? "Error"
                           : entry.type == kiv::MessageType::warning ? "Warning"
                                                                     : "Info";
        kiv::XmlElement& item = doc.root().addChild(name);
        item.setAttributeText("Time", kiv::formatTime("%Y-%m-%d %H:%M:%S", kiv::getLocalTime(entry.time)));
        item.setValue(redactSecrets(entry.message.view()));
    }
    kiv::saveXml(doc, filePath, CONFIG_FOLDER_FILE_MODE);
}

kiv::PathString mrq::generateErrorLogFileName(std::chrono::system_clock::time_point startTime)
{
    using namespace std::chrono;
    // Rounding down keeps the milliseconds within 0 to 999 for times before 1970 too: -1.5 s gives
    // -2 seconds and 500 ms.
    const int64_t seconds = floor<std::chrono::seconds>(startTime.time_since_epoch()).count();
    const int64_t millis = floor<milliseconds>(startTime.time_since_epoch()).count() - seconds * 1000;
    char millisText[8];
    std::snprintf(millisText, sizeof(millisText), "%03d", static_cast<int>(millis));
    const std::string name = "ErrorLog " + kiv::formatTime("%Y-%m-%d %H%M%S", kiv::getLocalTime(seconds)) + "." + millisText + ".xml";
    return kiv::PathString(name.c_str(), name.size());
}
