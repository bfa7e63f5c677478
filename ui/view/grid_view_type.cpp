/*
 * Maps the view type to its tooltip and a comparison variant to its view.
 */
#include "ui/view/grid_view_type.h"

#include "kiv/i18n.h"

namespace mrq
{
std::wstring getViewTypeTooltip(bool actionView)
{
    return kiv::translate(actionView ? L"Action" : L"Difference") + L" (F11)";
}

std::optional<bool> getActionViewForCompareVariant(CompareVariant variant)
{
    switch (variant)
    {
        case CompareVariant::timeAndSize:
        case CompareVariant::size: return true;
        case CompareVariant::content: return false;
    }
    // Reached only by a value that is none of the listed variants.
    return std::nullopt;
}
}
