// The XML document model: a document with its declaration fields and one root element; elements with a
// name, a text value, attributes and child elements, all byte strings holding UTF-8. Insertion order is
// kept everywhere and is the output order. Lookups by name go through hash indexes: a child lookup
// yields the FIRST child of that name, an attribute name occurs once. Nothing here throws except on
// allocation failure.
#pragma once

#include "kiv/string_hash.h"
#include "kiv/xml_convert.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kiv
{
namespace impl
{
// A begin/end pair for range-for over a list the caller may not restructure (std::ranges::subrange
// does not compile with clang 14 against libstdc++ 12).
template <class Iterator>
struct XmlRange
{
    XmlRange(Iterator first, Iterator last) : first_(first), last_(last) {}
    Iterator begin() const { return first_; }
    Iterator end() const { return last_; }

private:
    Iterator first_, last_;
};
}

class XmlElement
{
public:
    using Attribute = std::pair<std::string, std::string>; // name, value

    XmlElement(std::string name, XmlElement* parent) : name_(std::move(name)), parent_(parent) {}
    // Children stay where they are (list nodes); only their parent links follow the new owner.
    XmlElement(XmlElement&& other) noexcept;
    XmlElement& operator=(XmlElement&& other) noexcept;
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    // Always appends, also when a child of that name exists; the index keeps the first of a name.
    XmlElement& addChild(std::string name);
    XmlElement* getChild(std::string_view name);
    const XmlElement* getChild(std::string_view name) const;
    XmlElement& getOrAddChild(std::string_view name);

    // An existing name keeps its position and gets the new value; a new one is appended.
    template <class T>
    void setAttribute(std::string_view name, const T& value)
    {
        std::string text;
        writeText(value, text);
        setAttributeText(name, std::move(text));
    }
    void setAttributeText(std::string_view name, std::string value);
    const std::string* getAttribute(std::string_view name) const;

    const std::string& getName() const { return name_; }
    const std::string& getValue() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }
    XmlElement* parent() const { return parent_; }

    auto children() { return impl::XmlRange{children_.begin(), children_.end()}; }
    auto children() const { return impl::XmlRange{children_.cbegin(), children_.cend()}; }
    size_t childCount() const { return children_.size(); }
    auto attributes() const { return impl::XmlRange{attributes_.cbegin(), attributes_.cend()}; }

    // Exchanges name, value, attributes and children, not the parent links; every child then points to
    // its new owner.
    void swap(XmlElement& other) noexcept;

private:
    void adoptChildren() noexcept;

    std::string name_;
    std::string value_;
    std::list<Attribute> attributes_;
    std::unordered_map<std::string, std::list<Attribute>::iterator, StringHash, StringEqual> attributeIndex_;
    std::list<XmlElement> children_;
    std::unordered_map<std::string, XmlElement*, StringHash, StringEqual> childIndex_;
    XmlElement* parent_;
};

class XmlDoc
{
public:
    explicit XmlDoc(std::string rootName = "Root") : root_(std::move(rootName), nullptr) {}

    XmlElement& root() { return root_; }
    const XmlElement& root() const { return root_; }

    const std::string& getVersion() const { return version_; }
    const std::string& getEncoding() const { return encoding_; }
    const std::string& getStandalone() const { return standalone_; }
    void setVersion(std::string version) { version_ = std::move(version); }
    void setEncoding(std::string encoding) { encoding_ = std::move(encoding); }
    void setStandalone(std::string standalone) { standalone_ = std::move(standalone); }

private:
    std::string version_ = "1.0";
    std::string encoding_ = "utf-8";
    std::string standalone_;
    XmlElement root_;
};
}
