# The merge step of fendro_merge_uil(), run as cmake -P with:
#   FENDRO_COMMAND         the fendro command line (a list); its output file is the
#                          last but one word
#   FENDRO_DEPFILE         where fendro writes the files it read
#   FENDRO_LINEMAP         where fendro writes the line map of its output
#   FENDRO_OUTPUT          the merged file: a copy of fendro's output
#   FENDRO_OUTPUT_LINEMAP  the line map beside it: a copy of fendro's map
#   FENDRO_KEPT_LIST       the build tool's own store of earlier file lists, removed
#                          once fendro has written a new one ("" when none)
#   FENDRO_DIAGNOSTICS     gnu for fendro's one-line messages, else empty
#   FENDRO_STATUS          where fendro's exit status is written
# fendro's progress is kept back. When the merge fails, the step prints its
# messages (with FENDRO_DIAGNOSTICS=gnu only the error lines, which are on
# standard error; else all it printed) and its status, writes the status
# and stops; the command after the step then fails. The two copies are made
# only when their bytes differ, so that what is built from the merged file
# is not built again for nothing.
cmake_minimum_required(VERSION 3.20)

set(ENV{FENDRO_DEPFILE} "${FENDRO_DEPFILE}")
set(ENV{FENDRO_LINEMAP} "${FENDRO_LINEMAP}")
if(FENDRO_DIAGNOSTICS)
  set(ENV{FENDRO_DIAGNOSTICS} "${FENDRO_DIAGNOSTICS}")
else()
  unset(ENV{FENDRO_DIAGNOSTICS})
endif()
execute_process(COMMAND ${FENDRO_COMMAND}
  OUTPUT_VARIABLE progress ERROR_VARIABLE error RESULT_VARIABLE status)
file(WRITE "${FENDRO_STATUS}" "${status}")
if(NOT status EQUAL 0)
  # The error ends the run, so it follows all the progress: printed in that
  # order, whatever buffering the two streams had.
  if(FENDRO_DIAGNOSTICS)
    set(log "${error}")
  else()
    set(log "${progress}${error}")
  endif()
  list(GET FENDRO_COMMAND 0 tool)
  get_filename_component(tool "${tool}" NAME)
  string(REGEX REPLACE "\n+$" "" log "${log}")
  message(NOTICE "${log}\n${tool} failed (status ${status})")
  return()
endif()

if(FENDRO_KEPT_LIST)
  file(REMOVE "${FENDRO_KEPT_LIST}")
endif()

# The copy keeps the time of a merged file whose bytes did not change.
function(copy_if_changed from to)
  if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.21)
    # In this process: no command to start for each copy.
    file(COPY_FILE "${from}" "${to}" ONLY_IF_DIFFERENT RESULT status)
    set(error "${status}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${from}" "${to}"
      RESULT_VARIABLE status ERROR_VARIABLE error)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot copy ${from} to ${to}: ${error}")
  endif()
endfunction()

list(GET FENDRO_COMMAND -2 merged)
copy_if_changed("${merged}" "${FENDRO_OUTPUT}")
# A map from an earlier run would send messages to the wrong lines.
if(EXISTS "${FENDRO_LINEMAP}")
  copy_if_changed("${FENDRO_LINEMAP}" "${FENDRO_OUTPUT_LINEMAP}")
else()
  file(REMOVE "${FENDRO_OUTPUT_LINEMAP}")
endif()
