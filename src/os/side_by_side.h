// One piece of work done by several threads at once: the calling thread and
// as many helper threads as can be started, up to a number, each running
// the same function, which takes parts of the work until none is left.
// Returns once every thread has ended, and raises the first failure.
#pragma once

#include <cstddef>
#include <functional>

namespace vk0 {

// Runs work on this thread and on up to helpers more; a helper the system
// cannot start is done without (the others do its share). When work fails
// on any thread, stopOthers (if given) is called there, so that the other
// threads take no more parts; the first failure is raised after all have
// ended.
void RunSideBySide(std::size_t helpers, const std::function<void()>& work,
                   const std::function<void()>& stopOthers = {});

} // namespace vk0
