/*
 * Compares the flags that each busy state gives the controls with one expected row per state, so
 * one equality covers a whole state.
 */
#include "ui/view/operation_busy_look.h"

#include <gtest/gtest.h>

using namespace mrq;

namespace
{
struct Row
{
    bool close, menus, topPanel, cancel, compare, topButtons, panes;
    bool operator==(const Row&) const = default;
};

// The braces fill Row by position and its members are all bool, so this order must match the
// declaration: a swapped pair would still compile.
Row rowOf(const OperationControlsLook& l)
{
    return {l.closeButtonEnabled, l.menusEnabled, l.topPanelEnabled, l.cancelShown, l.compareShown, l.topButtonsEnabled, l.panesEnabled};
}

TEST(OperationBusyLook, cancelReplacesCompareOnlyForCancellableOperations)
{
    //                                                          close  menus  topPanel cancel compare topButtons panes
    EXPECT_EQ(rowOf(getOperationControlsLook(OperationBusy::idle)), (Row{true, true, true, false, true, true, true}));
    // The top panel stays enabled in this state, together with the shown cancel button.
    EXPECT_EQ(rowOf(getOperationControlsLook(OperationBusy::cancellable)), (Row{false, false, true, true, false, false, false}));
    EXPECT_EQ(rowOf(getOperationControlsLook(OperationBusy::notCancellable)), (Row{false, false, false, false, true, true, false}));
}
}
