# The window's program asked for its help or its version with no display
# at all: it prints the exact text and ends with status 0, leaving the
# folder it runs in as it was (no file named after the option).
# Usage: cmake -DPROGRAM=... -DEXPECTED_HELP=file -DVERSION=1.0.0 [-DEMULATOR=wine] [-DLINE_END=CRLF] -P this
set(line_end "\n")
if(LINE_END STREQUAL "CRLF")
  set(line_end "\r\n")
endif()
file(READ ${EXPECTED_HELP} help)
string(REPLACE "\n" "${line_end}" help "${help}")
set(work ${CMAKE_CURRENT_BINARY_DIR}/start-options-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
foreach(option -h --help --version)
  if(option STREQUAL "--version")
    set(expected "vk0-to-obj ${VERSION}${line_end}")
  else()
    set(expected "${help}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${EMULATOR} ${PROGRAM} ${option}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_FILE ${work}.out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${option}: status ${status}, error output: ${err}")
  endif()
  # Compared as bytes: text read by CMake loses its CRs.
  file(WRITE ${work}.expected "${expected}")
  file(READ ${work}.out printed HEX)
  file(READ ${work}.expected wanted HEX)
  if(NOT printed STREQUAL wanted)
    file(READ ${work}.out out)
    message(FATAL_ERROR "${option} printed\n${printed}\n[${out}]\ninstead of\n${wanted}\n[${expected}]")
  endif()
  file(GLOB left ${work}/*)
  if(left)
    message(FATAL_ERROR "${option} left files behind: ${left}")
  endif()
endforeach()
