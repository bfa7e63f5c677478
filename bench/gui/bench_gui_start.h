// The GUI layer of a benchmark: a display of its own when there is no desktop, and the toolkit
// started; both end with the object. started() is false (with a message on standard error) when the
// display or the toolkit does not start.
#pragma once

#include "wx+/private_display.h"

#include <memory>

namespace mwbench
{
class BenchGui
{
public:
    explicit BenchGui(const char* command);
    ~BenchGui();
    BenchGui(const BenchGui&) = delete;
    BenchGui& operator=(const BenchGui&) = delete;

    bool started() const { return started_; }

private:
    std::unique_ptr<kiv::PrivateDisplay> display_;
    bool started_ = false;
};
}
