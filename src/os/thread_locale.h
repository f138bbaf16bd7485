// Following the user's regional settings while the program runs: after the
// system announces a settings change, the window's thread goes back to the
// user's default locale, so the next ReadUserDecimalSymbol sees the new choice.
#pragma once

namespace vk0 {

#ifdef _WIN32
// Sets the calling thread's locale to the user's default locale.
void ResetThreadLocale();
#else
// POSIX threads carry no locale of their own here: ReadUserDecimalSymbol
// reads the environment afresh on every call, so there is nothing to reset.
inline void ResetThreadLocale() {}
#endif

} // namespace vk0
