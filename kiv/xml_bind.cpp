/*
 * Starts and descends a reading cursor whose path grows with each step, even below a missing
 * element, so a failure can name the full place.
 */
#include "kiv/xml_bind.h"

#include "kiv/utf.h"

kiv::XmlIn::XmlIn(const XmlDoc& doc)
    : log_(std::make_shared<ErrorLog>()), element_(&doc.root()), path_("<" + doc.root().getName() + ">")
{
}

kiv::XmlIn kiv::XmlIn::child(std::string_view name) const
{
    return XmlIn(element_ ? element_->getChild(name) : nullptr, path_ + " <" + std::string(name) + ">", log_);
}

// The set decides whether a path is new; the text keeps the order.
void kiv::XmlIn::logFailedElement(const std::string& path) const
{
    if (!log_->recordedPaths.insert(path).second)
        return;
    if (!log_->failedElements.empty())
        log_->failedElements += L'\n';
    log_->failedElements += utfConvert<std::wstring>(path);
}

void kiv::XmlIn::logFailedAttribute(std::string_view attributeName) const
{
    logFailedElement(path_ + " @" + std::string(attributeName));
}
