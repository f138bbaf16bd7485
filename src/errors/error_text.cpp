/*
 * Turns a caught exception into display text: MessageOf rethrows it to find its type, then
 * ShownErrorText closes the message if the caller wants a full stop.
 */
#include "errors/error_text.h"

#include "errors/errors.h"

#include <new>

namespace vk0 {
namespace {

std::string MessageOf(const std::exception_ptr& error) {
  try {
    // The pointer must hold an exception; rethrowing a null one is undefined.
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // This handler has to precede the std::exception one, which would also match bad_alloc and
    // show the library's own text.
    return EOutOfMemory().what();
  } catch (const std::exception& known) {
    return known.what();
  } catch (...) {
    return "Unknown error";
  }
}

} // namespace

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

std::string ShownErrorText(const std::exception_ptr& error, TErrorEnding ending) {
  std::string message = MessageOf(error);
  return ending == TErrorEnding::FullStop ? ErrorBoxText(message) : message;
}

} // namespace vk0
