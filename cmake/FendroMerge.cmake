# fendro_merge_uil(<output> MAIN <file> [INCLUDE_DIRS <dir>...] [STYLE 1|2]
#                  [UID <file>] [TARGET <name>])
#
# Adds a build step that merges MAIN and its includes into <output> with
# fendro, run from MAIN's folder (include names are relative to it). The step
# runs again when any .uil file in that folder or an include directory
# changes. With UID, the merged file is compiled with the Motif UIL compiler
# when one is found. The step belongs to the target TARGET (default:
# merge_<output file name>), which is part of the default build.
function(fendro_merge_uil output)
  cmake_parse_arguments(M "" "MAIN;STYLE;UID;TARGET" "INCLUDE_DIRS" ${ARGN})
  if(NOT M_MAIN)
    message(FATAL_ERROR "fendro_merge_uil: MAIN <file> is required")
  endif()
  get_filename_component(main "${M_MAIN}" ABSOLUTE)
  get_filename_component(main_dir "${main}" DIRECTORY)
  get_filename_component(main_name "${main}" NAME)
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")

  if(TARGET fendro_launcher)
    set(tool $<TARGET_FILE:fendro_launcher>)
    set(tool_target fendro_launcher)
  elseif(TARGET fendro::cli)
    set(tool $<TARGET_FILE:fendro::cli>)
    set(tool_target fendro::cli)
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

  set(options)
  file(GLOB depends CONFIGURE_DEPENDS "${main_dir}/*.uil" "${main_dir}/*.UIL" "${main_dir}/*.kbv")
  foreach(dir IN LISTS M_INCLUDE_DIRS)
    get_filename_component(dir "${dir}" ABSOLUTE)
    list(APPEND options "-I${dir}")
    file(GLOB more CONFIGURE_DEPENDS "${dir}/*.uil" "${dir}/*.UIL" "${dir}/*.kbv")
    list(APPEND depends ${more})
  endforeach()

  add_custom_command(OUTPUT "${output}"
    COMMAND ${tool} ${options} "${main_name}" "${output}" ${style}
    WORKING_DIRECTORY "${main_dir}"
    DEPENDS ${depends} ${tool_target}
    COMMENT "Merging ${main_name} into ${output}"
    VERBATIM)
  set(products "${output}")

  if(M_UID)
    find_program(FENDRO_UIL_COMPILER uil)
    if(FENDRO_UIL_COMPILER)
      get_filename_component(uid "${M_UID}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
      add_custom_command(OUTPUT "${uid}"
        COMMAND ${FENDRO_UIL_COMPILER} -o "${uid}" "${output}"
        DEPENDS "${output}"
        COMMENT "Compiling ${output} into ${uid}"
        VERBATIM)
      list(APPEND products "${uid}")
    else()
      message(STATUS "fendro_merge_uil: uil not found; ${M_UID} is not built")
    endif()
  endif()

  if(NOT M_TARGET)
    get_filename_component(stem "${output}" NAME)
    string(MAKE_C_IDENTIFIER "merge_${stem}" M_TARGET)
  endif()
  add_custom_target(${M_TARGET} ALL DEPENDS ${products})
endfunction()
