// The unsigned 128-bit integer the numeric core computes wide products,
// quotients and exact powers of ten in.
#pragma once

namespace vk0 {

using TUInt128 = unsigned __int128;

} // namespace vk0
