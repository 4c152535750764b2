# The merge step of fendro_merge_uil(), run as cmake -P with:
#   FENDRO_COMMAND         the fendro command line (a list); its output file is the
#                          last but one word
#   FENDRO_DEPFILE         where fendro writes the files it read
#   FENDRO_LINEMAP         where fendro writes the line map of its output
#   FENDRO_OUTPUT          the merged file: a copy of fendro's output
#   FENDRO_OUTPUT_LINEMAP  the line map beside it: a copy of fendro's map
#   FENDRO_KEPT_LIST       the build tool's own store of earlier file lists, removed
#                          once fendro has written a new one ("" when none)
# fendro's progress is kept back; it is printed, with the error, only when
# the merge fails. The two copies are made only when their bytes differ, so
# that what is built from the merged file is not built again for nothing.
cmake_minimum_required(VERSION 3.20)

set(ENV{FENDRO_DEPFILE} "${FENDRO_DEPFILE}")
set(ENV{FENDRO_LINEMAP} "${FENDRO_LINEMAP}")
execute_process(COMMAND ${FENDRO_COMMAND}
  OUTPUT_VARIABLE progress ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # The error ends the run, so it follows all the progress: printed in that
  # order, whatever buffering the two streams had.
  string(REGEX REPLACE "\n$" "" log "${progress}${error}")
  message(NOTICE "${log}")
  list(GET FENDRO_COMMAND 0 tool)
  message(FATAL_ERROR "fendro failed (status ${status}): ${tool}")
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
