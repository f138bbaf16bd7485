// Where a writer's bytes go: every piece in order, as the writer makes it,
// so that nothing has to sit whole in memory. A sink may raise; the writer
// lets the error pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vk0 {

using TByteSink = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

} // namespace vk0
