// A window whose default font and colours, which every repaint's device context and every query
// of an unset font or colour start from, are read from the toolkit's styles once, when it is built:
// asked each time, each repaint of a window costs style lookups. The defaults do not follow a theme
// changed while the window lives. Nothing fails.
#pragma once

#include <wx/window.h>

#include <utility>

namespace kiv
{
template <class Window>
class SteadyAttributesWindow : public Window
{
public:
    template <class... Args>
    explicit SteadyAttributesWindow(Args&&... args) : Window(std::forward<Args>(args)...), attributes_(Window::GetDefaultAttributes())
    {
    }
    wxVisualAttributes GetDefaultAttributes() const override { return attributes_; }

private:
    const wxVisualAttributes attributes_;
};
}
