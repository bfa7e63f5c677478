// The main window's flag of a running operation, set for the lifetime of one scope so that a second
// command started meanwhile (from a key, a menu, a timer) returns at once; cleared however the scope
// ends. GUI thread only; nothing fails.
#pragma once

namespace mrq
{
class OperationScope
{
public:
    explicit OperationScope(bool& operationInProgress) : operationInProgress_(operationInProgress) { operationInProgress_ = true; }
    ~OperationScope() { operationInProgress_ = false; }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    bool& operationInProgress_;
};
}
