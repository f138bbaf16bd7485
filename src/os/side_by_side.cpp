#include "os/side_by_side.h"

#include <exception>
#include <future>
#include <system_error>
#include <vector>

namespace vk0 {

void RunSideBySide(std::size_t helpers, const std::function<void()>& work, const std::function<void()>& stopOthers) {
  const auto guarded = [&] {
    try {
      work();
    } catch (...) {
      if (stopOthers) stopOthers();
      throw;
    }
  };
  std::vector<std::future<void>> started;
  started.reserve(helpers);
  for (std::size_t n = 0; n < helpers; ++n) {
    try {
      started.push_back(std::async(std::launch::async, guarded));
    } catch (const std::system_error&) {
      break; // the threads already going, and this one, do the rest
    }
  }
  std::exception_ptr failure;
  try {
    guarded();
  } catch (...) {
    failure = std::current_exception();
  }
  // Every helper has ended before the work's state goes out of scope.
  for (auto& helper : started) {
    try {
      helper.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

} // namespace vk0
