// How many processors this process may run on: the default number of
// conversions a batch runs at once.
#pragma once

namespace vk0 {

// The processors in the process's affinity mask (what taskset, cgroups'
// cpusets or a job object leave it), at least 1.
unsigned UsableProcessorCount();

} // namespace vk0
