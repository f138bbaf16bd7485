// Placeholder until the systems' own handling lands: interrupts keep their
// default effect, and holds and registrations do nothing.
#include "os/interrupts.h"

namespace vk0 {

TInterruptHandling::TInterruptHandling() = default;
TInterruptHandling::~TInterruptHandling() = default;
TInterruptsHeld::TInterruptsHeld() = default;
TInterruptsHeld::~TInterruptsHeld() = default;
void RegisterTemporary(const std::string&) {}
void ForgetTemporary(const std::string&) {}

} // namespace vk0
