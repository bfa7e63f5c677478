// Binding values to XML elements: XmlIn reads, XmlOut writes, both through the converters of
// xml_convert.h. Reading never throws for missing or unconvertible content: the target keeps its value
// and the path of the element or attribute goes, once, into a log shared by every XmlIn derived from one
// document. Bindings hold plain element pointers and must not outlive their document.
//
//   in.child("A").child("B").readValue(v)  with A missing => logs "<Root> <A> <B>", v unchanged
//   in.child("A").readAttribute("x", v)    with x missing => logs "<Root> <A> @x"
//   item 2 of list <Root> <List>           => "<Root> <List> <Item>[2]"
#pragma once

#include "kiv/xml_doc.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kiv
{
class XmlIn
{
public:
    struct ErrorLog
    {
        std::wstring failedElements; // UTF-8-decoded paths, one per line, in the order of first failure
        std::unordered_set<std::string> recordedPaths;
    };

    explicit XmlIn(const XmlDoc& doc);

    // The first child of that name; a missing element (or a child of one) reads as failed.
    XmlIn child(std::string_view name) const;

    template <class T>
    bool readValue(T& value) const
    {
        return readValueWith([&](const std::string& text) { return readText(text, value); });
    }

    // The element's text through convert(text) -> bool; false records the element's path.
    template <class Convert>
    bool readValueWith(Convert convert) const
    {
        if (!element_ || !convert(element_->getValue()))
            return fail();
        return true;
    }

    // A list of plain values: the value of every child element, whatever its name, in child order.
    template <class T>
    bool readValue(std::vector<T>& values) const
    {
        if (!element_)
            return fail();
        values.clear();
        return readEachValue([&](const std::string& text)
        {
            if (readText(text, values.emplace_back()))
                return true;
            values.pop_back();
            return false;
        });
    }

    // A list of records: each child element, whatever its name, goes to readItem(XmlIn) with the item's
    // path; readItem appends the item and records its own failures. The list element must hold no text.
    template <class Function>
    bool readList(Function readItem) const
    {
        if (!element_ || !element_->getValue().empty())
            return fail();
        size_t index = 0;
        for (const XmlElement& item : element_->children())
            readItem(XmlIn(&item, path_ + " <" + item.getName() + ">[" + std::to_string(++index) + "]", log_));
        return true;
    }

    template <class T>
    bool readAttribute(std::string_view name, T& value) const
    {
        return readAttributeWith(name, [&](const std::string& text) { return readText(text, value); });
    }

    // The attribute's text through convert(text) -> bool, recorded as readAttribute records.
    template <class Convert>
    bool readAttributeWith(std::string_view name, Convert convert) const
    {
        if (!element_)
            return fail();
        const std::string* text = element_->getAttribute(name);
        if (!text || !convert(*text))
        {
            logFailedAttribute(name);
            return false;
        }
        return true;
    }

    bool hasAttribute(std::string_view name) const { return element_ && element_->getAttribute(name); }

    // The text of every child element, whatever its name, in child order, through readItem(text) -> bool;
    // false records the item's path. An absent element records its own path and reads nothing.
    template <class Function>
    bool readEachValue(Function readItem) const
    {
        if (!element_)
            return fail();
        size_t index = 0;
        for (const XmlElement& item : element_->children())
            if (++index; !readItem(item.getValue()))
                logFailedElement(path_ + " <" + item.getName() + ">[" + std::to_string(index) + "]");
        return true;
    }

    // The same element and path with a log of its own: a reader that drops what it cannot read whole
    // looks at what was recorded there and reports to the document's log itself.
    XmlIn withOwnLog() const { return XmlIn(element_, path_, std::make_shared<ErrorLog>()); }

    // Records a path once; later failures of the same path add nothing.
    void logFailedElement(const std::string& path) const;
    void logFailedAttribute(std::string_view attributeName) const;
    std::wstring failedElements() const { return log_->failedElements; }

    const XmlElement* get() const { return element_; }
    const std::string& path() const { return path_; }

private:
    XmlIn(const XmlElement* element, std::string path, std::shared_ptr<ErrorLog> log)
        : log_(std::move(log)), element_(element), path_(std::move(path)) {}

    bool fail() const
    {
        logFailedElement(path_);
        return false;
    }

    std::shared_ptr<ErrorLog> log_;
    const XmlElement* element_;
    std::string path_;
};

class XmlOut
{
public:
    explicit XmlOut(XmlDoc& doc) : element_(&doc.root()) {}
    explicit XmlOut(XmlElement& element) : element_(&element) {}

    // The first child of that name, appended when missing.
    XmlOut child(std::string_view name) const { return XmlOut(element_->getOrAddChild(name)); }
    // Always a new child: the items of a list share one name.
    XmlOut addChild(std::string_view name) const { return XmlOut(element_->addChild(std::string(name))); }

    template <class T>
    void writeValue(const T& value) const
    {
        std::string text;
        writeText(value, text);
        element_->setValue(std::move(text));
    }

    template <class T>
    void writeAttribute(std::string_view name, const T& value) const { element_->setAttribute(name, value); }

    XmlElement& ref() const { return *element_; }

private:
    XmlElement* element_;
};
}
