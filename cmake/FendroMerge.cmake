# fendro_merge_uil(<output> MAIN <file> [INCLUDE_DIRS <dir>...] [STYLE 1|2]
#                  [UID <file> [UIL_FLAGS <option>...] [UID_OPTIONAL]]
#                  [TARGET <name>] [DIAGNOSTICS ON|OFF])
#
# Adds a build step that merges MAIN and everything it includes into
# <output> with fendro, run from MAIN's folder (include names are relative to
# it). The merge writes the list of the files it read, and the step runs
# again exactly when one of them changes (Ninja and Makefile generators).
# <output> is replaced only when its bytes change, so that nothing compiled
# from it is rebuilt needlessly; the line map of the merge is written beside
# it (app.uil: app.linemap).
#
# With UID, the merged file is compiled with the Motif UIL compiler through
# fendro-uil, which reports uil's messages at the original file and line;
# UIL_FLAGS are passed to uil. Without a uil compiler that is a configure
# error, unless UID_OPTIONAL is given (the UID file is then not built).
#
# Both steps print nothing but the build tool's own line when they succeed.
# With DIAGNOSTICS ON (the default) they run with FENDRO_DIAGNOSTICS=gnu, so
# that a failure is a few "FILE:LINE: error: TEXT" lines an IDE or editor
# jumps to, and a failed merge shows only those and fendro's status; with
# DIAGNOSTICS OFF they print the tools' own messages, and a failed merge all
# that fendro printed. They belong to the target TARGET
# (default: merge_<output file name>), which is part of the default build.

# The file list of the merge is a DEPFILE, which Ninja reads only once CMake
# has made its paths relative to the build folder (CMP0116). Functions keep
# the policies of their definition, so this holds whatever the calling
# project asks for, and this file's policy scope ends with it.
if(POLICY CMP0116)
  cmake_policy(SET CMP0116 NEW)
endif()

function(fendro_merge_uil output)
  # Found beside this file, whichever folder of the project called it.
  _fendro_merge_uil("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FendroMergeStep.cmake" "${output}" ${ARGN})
endfunction()

function(_fendro_merge_uil step_script output)
  cmake_parse_arguments(M "UID_OPTIONAL" "MAIN;STYLE;UID;TARGET;DIAGNOSTICS"
    "INCLUDE_DIRS;UIL_FLAGS" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "fendro_merge_uil: unknown arguments: ${M_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT M_UID AND (M_UIL_FLAGS OR M_UID_OPTIONAL))
    message(FATAL_ERROR "fendro_merge_uil: UIL_FLAGS and UID_OPTIONAL go with UID <file>")
  endif()
  if(NOT M_MAIN)
    message(FATAL_ERROR "fendro_merge_uil: MAIN <file> is required")
  endif()
  if(NOT DEFINED M_DIAGNOSTICS)
    set(M_DIAGNOSTICS ON)
  endif()
  if(NOT M_DIAGNOSTICS MATCHES "^(ON|OFF)$")
    message(FATAL_ERROR "fendro_merge_uil: DIAGNOSTICS must be ON or OFF")
  endif()
  if(M_DIAGNOSTICS)
    set(diagnostics gnu)
    set(diagnostics_env "FENDRO_DIAGNOSTICS=gnu")
  else()
    set(diagnostics "")
    set(diagnostics_env "--unset=FENDRO_DIAGNOSTICS")
  endif()
  if(CMAKE_VERSION VERSION_LESS 3.20)
    message(FATAL_ERROR "fendro_merge_uil: CMake 3.20 or later is needed (DEPFILE)")
  endif()
  if(NOT CMAKE_GENERATOR MATCHES "Ninja|Makefiles")
    message(FATAL_ERROR
      "fendro_merge_uil: the Ninja or a Makefile generator is needed, not ${CMAKE_GENERATOR}")
  endif()
  get_filename_component(main "${M_MAIN}" ABSOLUTE)
  get_filename_component(main_dir "${main}" DIRECTORY)
  get_filename_component(main_name "${main}" NAME)
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  get_filename_component(output_name "${output}" NAME)

  if(TARGET fendro_launcher)
    set(tool $<TARGET_FILE:fendro_launcher>)
    set(tool_depends fendro_launcher $<TARGET_FILE:fendro>)
    set(front $<TARGET_FILE:fendro_uil>)
    set(front_depends fendro_uil)
  elseif(TARGET fendro::cli)
    set(tool $<TARGET_FILE:fendro::cli>)
    set(tool_depends fendro::cli $<TARGET_FILE:fendro::fendro>)
    set(front $<TARGET_FILE:fendro::uil>)
    set(front_depends fendro::uil)
  else()
    message(FATAL_ERROR "fendro_merge_uil: the fendro tool is not known (find_package(fendro))")
  endif()

  # Without a style the tool asks at a prompt unless the name decides.
  if(M_STYLE)
    if(NOT M_STYLE MATCHES "^[12]$")
      message(FATAL_ERROR "fendro_merge_uil: STYLE must be 1 (UIL) or 2 (KBV)")
    endif()
    set(style ${M_STYLE})
  else()
    string(TOUPPER "${main_name}" upper)
    if(upper MATCHES "UIL$")
      set(style 1)
    elseif(upper MATCHES "KBV$")
      set(style 2)
    else()
      message(FATAL_ERROR "fendro_merge_uil: give STYLE 1 or 2 for ${main_name}")
    endif()
  endif()

  if(NOT M_TARGET)
    string(MAKE_C_IDENTIFIER "merge_${output_name}" M_TARGET)
  endif()

  set(command ${tool})
  foreach(dir IN LISTS M_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND command "-I${dir}")
  endforeach()

  # The merge writes into a file of its own, which is the step's output and
  # the target its file list names; the merged file is a copy of it, made
  # only when the bytes differ, and so keeps its time when nothing changed.
  set(step_dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/fendro_merge/${M_TARGET}")
  set(scratch "${step_dir}/${output_name}")
  # The name fendro-uil looks for: the last extension, if any, replaced.
  string(REGEX REPLACE "^(.+)\\.[^.]*$" "\\1" map_stem "${output_name}")
  set(map "${output_dir}/${map_stem}.linemap")
  list(APPEND command "${main_name}" "${scratch}" ${style})
  file(MAKE_DIRECTORY "${step_dir}")

  # The target the merge step belongs to: with a compile step, a target of
  # its own.
  if(M_UID)
    find_program(FENDRO_UIL_COMPILER uil
      DOC "The Motif UIL compiler fendro_merge_uil compiles with")
  endif()
  if(M_UID AND FENDRO_UIL_COMPILER)
    set(merge_target ${M_TARGET}_merge)
  else()
    set(merge_target ${M_TARGET})
  endif()
  # A Makefile generator adds the files of each new list to those it has
  # kept from earlier lists, so that a file the merge no longer reads would
  # stay a dependency, missing, and the step would run at every build. The
  # step removes that store whenever it writes a new list; the next build
  # makes it again from that list alone.
  set(kept_list "")
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(kept_list
        "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${merge_target}.dir/compiler_depend.internal")
  endif()

  # The step script reports a failure itself and leaves fendro's status in
  # a file; the command after it fails, in silence, when that is not 0
  # (a failing script would add CMake's own "CMake Error at" lines).
  file(WRITE "${step_dir}/succeeded" "0")
  add_custom_command(OUTPUT "${scratch}"
    BYPRODUCTS "${output}" "${map}"
    COMMAND ${CMAKE_COMMAND} "-DFENDRO_COMMAND=${command}" "-DFENDRO_DEPFILE=${scratch}.d"
            "-DFENDRO_LINEMAP=${scratch}.linemap" "-DFENDRO_OUTPUT=${output}"
            "-DFENDRO_OUTPUT_LINEMAP=${map}" "-DFENDRO_KEPT_LIST=${kept_list}"
            "-DFENDRO_DIAGNOSTICS=${diagnostics}" "-DFENDRO_STATUS=${scratch}.status"
            -P "${step_script}"
    COMMAND ${CMAKE_COMMAND} -E compare_files "${scratch}.status" "${step_dir}/succeeded"
    WORKING_DIRECTORY "${main_dir}"
    DEPFILE "${scratch}.d"
    DEPENDS "${main}" ${tool_depends} "${step_script}"
    COMMENT "Merging ${main_name} into ${output}"
    VERBATIM)
  set(products "${scratch}")

  # The compile step is a target of its own, after the merge's: a Makefile
  # build started in parallel would otherwise look for the merged file (no
  # rule makes it, since it is the merge's byproduct) before it exists.
  if(M_UID)
    get_filename_component(uid "${M_UID}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    if(FENDRO_UIL_COMPILER)
      add_custom_command(OUTPUT "${uid}"
        COMMAND ${CMAKE_COMMAND} -E env ${diagnostics_env} "FENDRO_UIL=${FENDRO_UIL_COMPILER}"
                ${front} ${M_UIL_FLAGS} -o "${uid}" "${output}"
        # The line map names the sources as the merge opened them, from
        # MAIN's folder: the messages name them from there too.
        WORKING_DIRECTORY "${main_dir}"
        DEPENDS "${output}" ${front_depends} "${FENDRO_UIL_COMPILER}"
        COMMENT "Compiling ${output_name} into ${uid}"
        VERBATIM)
      add_custom_target(${merge_target} DEPENDS "${scratch}")
      set(products "${uid}")
      set(merge_step ${merge_target})
    elseif(M_UID_OPTIONAL)
      message(STATUS "fendro_merge_uil: uil not found; ${uid} is not built")
    else()
      # One line, short enough for CMake to leave unwrapped.
      message(FATAL_ERROR "fendro_merge_uil: uil is missing: install the Debian package uil")
    endif()
  endif()

  add_custom_target(${M_TARGET} ALL DEPENDS ${products})
  if(merge_step)
    add_dependencies(${M_TARGET} ${merge_step})
  endif()
endfunction()
