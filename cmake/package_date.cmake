# Read by cpack as it starts packing: the files' times in the package are
# those of the last commit (SOURCE_DATE_EPOCH, which cpack follows), so two
# packages made of one commit are the same bytes. A SOURCE_DATE_EPOCH given
# in the environment is kept; outside a git checkout the time is left to
# cpack.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(VK0_GIT git)
  if(VK0_GIT)
    execute_process(COMMAND ${VK0_GIT} -C ${CPACK_VK0_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
