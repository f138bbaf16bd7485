# The hardening Debian builds its own packages with: buffer checks in the C
# library's functions, stack protection, and relocations made read-only
# before the program starts. On Linux, in optimised builds (the checks
# need optimisation) that are not instrumented by a sanitizer or for
# fuzzing, whose runtimes bring their own checks.
if(NOT WIN32 AND NOT VK0_SANITIZE AND NOT VK0_SANITIZE_THREAD AND NOT VK0_BUILD_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
