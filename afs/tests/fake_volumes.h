// A volume source that lists the volumes a test gives it, for the label and alias code; and the
// printing of paths in failure messages as quoted text rather than bytes.
#pragma once

#include "afs/volume_labels.h"
#include "kiv/path_string.h"

#include <ostream>
#include <utility>
#include <vector>

namespace kiv
{
inline void PrintTo(const PathString& str, std::ostream* os) { *os << '"' << str.view() << '"'; }
}

namespace mrq::test
{
class FakeVolumes : public VolumeSource
{
public:
    explicit FakeVolumes(std::vector<MountedVolume> volumes) : volumes_(std::move(volumes)) {}
    std::vector<MountedVolume> getMountedVolumes() const override { return volumes_; }

private:
    std::vector<MountedVolume> volumes_;
};
}
