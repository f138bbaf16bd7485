// The user's decimal symbol, as the locale the user selected defines it.
#pragma once

namespace vk0 {

// The locale's one-character decimal symbol; "." when the locale cannot be
// read or its symbol is longer than one byte.
char ReadUserDecimalSymbol();

} // namespace vk0
