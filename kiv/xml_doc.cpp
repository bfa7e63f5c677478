/*
 * Moves, swaps and edits elements while keeping two hash indexes in step with the lists they point
 * into. This rests on list nodes staying in place when others are appended or the whole list is
 * moved or swapped, so index entries stay good and only the children's parent pointers need
 * resetting.
 */
#include "kiv/xml_doc.h"

using kiv::XmlElement;

XmlElement::XmlElement(XmlElement&& other) noexcept
    : name_(std::move(other.name_)), value_(std::move(other.value_)), attributes_(std::move(other.attributes_)),
      attributeIndex_(std::move(other.attributeIndex_)), children_(std::move(other.children_)),
      childIndex_(std::move(other.childIndex_)), parent_(other.parent_)
{
    adoptChildren();
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept
{
    if (this != &other)
    {
        // Going through a temporary empties other first; the old content is destroyed with the
        // temporary. swap leaves parent links alone, so other's is taken over separately.
        XmlElement taken(std::move(other));
        swap(taken);
        parent_ = taken.parent_;
    }
    return *this;
}

void XmlElement::adoptChildren() noexcept
{
    for (XmlElement& child : children_)
        child.parent_ = this;
}

XmlElement& XmlElement::addChild(std::string name)
{
    XmlElement& child = children_.emplace_back(std::move(name), this);
    try
    {
        // Does nothing for a name already indexed, so lookups keep finding the first child. If it
        // throws, the child is removed again so that list and index agree.
        childIndex_.try_emplace(child.name_, &child);
    }
    catch (...)
    {
        children_.pop_back();
        throw;
    }
    return child;
}

XmlElement* XmlElement::getChild(std::string_view name)
{
    const auto it = childIndex_.find(name);
    return it == childIndex_.end() ? nullptr : it->second;
}

const XmlElement* XmlElement::getChild(std::string_view name) const
{
    const auto it = childIndex_.find(name);
    return it == childIndex_.end() ? nullptr : it->second;
}

XmlElement& XmlElement::getOrAddChild(std::string_view name)
{
    if (XmlElement* child = getChild(name))
        return *child;
    return addChild(std::string(name));
}

void XmlElement::setAttributeText(std::string_view name, std::string value)
{
    if (const auto it = attributeIndex_.find(name); it != attributeIndex_.end())
    {
        it->second->second = std::move(value);
        return;
    }
    attributes_.emplace_back(std::string(name), std::move(value));
    try
    {
        attributeIndex_.emplace(attributes_.back().first, std::prev(attributes_.end()));
    }
    catch (...)
    {
        attributes_.pop_back();
        throw;
    }
}

const std::string* XmlElement::getAttribute(std::string_view name) const
{
    const auto it = attributeIndex_.find(name);
    return it == attributeIndex_.end() ? nullptr : &it->second->second;
}

void XmlElement::swap(XmlElement& other) noexcept
{
    name_.swap(other.name_);
    value_.swap(other.value_);
    attributes_.swap(other.attributes_);
    attributeIndex_.swap(other.attributeIndex_);
    children_.swap(other.children_);
    childIndex_.swap(other.childIndex_);
    // Both lists have changed hands, but the children on both sides still point to their old
    // owner.
    adoptChildren();
    other.adoptChildren();
}
