# Binding on first use (delay loading): the executable is bound at load time only to what
# every launch calls, and the libraries that only its window path calls are bound when the
# path first calls them. The sources do not change; they call those libraries by name.
# launcher/ui_libraries.cpp loads each one, from the executable's folder or the system
# folder only, and checks its functions against ui_library_exports.h before the first call;
# the toolchain's delay-load helper then finds it loaded.
#
#   runner_delay_load(<executable> <runner library>
#                     LIBRARIES <name.dll> <import library> [<name.dll> <import library> ...]
#                     MADE_BY <target> ...
#                     SYSTEM_LIBRARIES <name> ...)
#
# Both kinds are bound on first use. The functions of LIBRARIES, as their import libraries
# list them, go into ui_library_exports.h, which the runner library compiles, in the order
# given; generator expressions may stand for their names and import libraries, and MADE_BY
# names the targets that make those. A system library (ole32 for ole32.dll) has every function
# it is asked for, and its import library is the toolchain's. It may be called from a directory
# that includes the executable's (once the app has added its plugins there): what it makes
# goes into the runner library's build folder all the same.
#
# MSVC: /DELAYLOAD and delayimp. lld: --delayload, which takes import libraries of lld's own
# kind only, so every DLL gets one made by the toolchain's dlltool. GNU ld: a
# delay-import library per DLL made by dlltool. Any other toolchain keeps load-time binding.

# A library made by dlltool (MODE delay-library or import-library of the script) with every
# function of import_library, at index's place in generated; its path goes to out.
function(runner_dlltool_library mode dll_name import_library generated index out)
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/import_library_exports.cmake")
  # dlltool names the library's symbols after its file, so each file has a name of its own.
  set(folder "${generated}/${index}")
  set(library "${folder}/lib${mode}_${index}.a")
  add_custom_command(OUTPUT "${library}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${CMAKE_COMMAND}" -DMODE=${mode} "-DIMPORT_LIBRARY=${import_library}"
            "-DDLL_NAME=${dll_name}" "-DNM=${CMAKE_NM}" "-DDLLTOOL=${CMAKE_DLLTOOL}"
            "-DOUTPUT=${library}" -P "${script}"
    DEPENDS "${import_library}" "${script}"
    COMMENT "Making the ${mode} of ${dll_name}"
    VERBATIM)
  set(${out} "${library}" PARENT_SCOPE)
endfunction()

function(runner_delay_load executable runner_library)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "LIBRARIES;MADE_BY;SYSTEM_LIBRARIES")
  get_target_property(runner_build_folder ${runner_library} BINARY_DIR)
  set(generated "${runner_build_folder}/delay_load")
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/import_library_exports.cmake")

  set(dll_names)
  set(import_libraries)
  set(checked "")
  set(pairs ${ARG_LIBRARIES})
  while(pairs)
    list(POP_FRONT pairs dll_name import_library)
    list(APPEND dll_names "${dll_name}")
    list(APPEND import_libraries "${import_library}")
    string(APPEND checked "${dll_name}|${import_library}\n")
  endwhile()
  set(checked_import_libraries ${import_libraries})
  set(system_dll_names)
  set(system_import_libraries)
  foreach(name IN LISTS ARG_SYSTEM_LIBRARIES)
    list(APPEND system_dll_names "${name}.dll")
    if(NOT MSVC)
      find_library(RUNNER_${name}_IMPORT_LIBRARY ${name} REQUIRED)
      list(APPEND system_import_libraries "${RUNNER_${name}_IMPORT_LIBRARY}")
    endif()
  endforeach()

  set(list_tool "-DNM=${CMAKE_NM}")
  if(MSVC)
    set(list_tool "-DDUMPBIN=${CMAKE_LINKER}")
  endif()
  file(GENERATE OUTPUT "${generated}/checked_libraries.txt" CONTENT "${checked}")
  add_custom_command(OUTPUT "${generated}/ui_library_exports.h"
    COMMAND "${CMAKE_COMMAND}" -DMODE=header "-DLIBRARIES=${generated}/checked_libraries.txt"
            "${list_tool}" "-DOUTPUT=${generated}/ui_library_exports.h" -P "${script}"
    DEPENDS "${generated}/checked_libraries.txt" ${checked_import_libraries} "${script}"
    COMMENT "Listing the functions of the libraries loaded on first use"
    VERBATIM)
  # A custom command's output is a source only of targets in its own directory: the runner
  # library waits for a target that makes the header instead.
  add_custom_target(${executable}_ui_library_exports DEPENDS "${generated}/ui_library_exports.h")
  add_dependencies(${executable}_ui_library_exports ${ARG_MADE_BY})
  add_dependencies(${runner_library} ${executable}_ui_library_exports)
  target_include_directories(${runner_library} PRIVATE "${generated}")

  string(JOIN " " link_settings ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_CXX_FLAGS} ${CMAKE_LINKER})
  set(dlltool_help "")
  if(CMAKE_DLLTOOL)
    execute_process(COMMAND "${CMAKE_DLLTOOL}" --help OUTPUT_VARIABLE dlltool_help ERROR_QUIET)
  endif()
  set(made_libraries)
  set(index 0)
  if(MSVC)
    list(TRANSFORM dll_names PREPEND "/DELAYLOAD:" OUTPUT_VARIABLE delay_options)
    list(TRANSFORM system_dll_names PREPEND "/DELAYLOAD:" OUTPUT_VARIABLE system_delay_options)
    target_link_options(${executable} PRIVATE ${delay_options} ${system_delay_options})
    target_link_libraries(${executable} PRIVATE delayimp)
    return()
  elseif(link_settings MATCHES "lld")
    # lld delays a DLL only through an import library of its own kind: each one gets such a
    # library, made by the toolchain's dlltool, whatever made the one the build would link
    # (GNU dlltool's, for a DLL that GNU ld linked).
    list(APPEND dll_names ${system_dll_names})
    list(APPEND import_libraries ${system_import_libraries})
    list(TRANSFORM dll_names PREPEND "LINKER:--delayload=" OUTPUT_VARIABLE delay_options)
    target_link_options(${executable} PRIVATE ${delay_options})
    foreach(dll_name import_library IN ZIP_LISTS dll_names import_libraries)
      runner_dlltool_library(import-library "${dll_name}" "${import_library}" "${generated}" ${index} library)
      list(APPEND made_libraries "${library}")
      math(EXPR index "${index} + 1")
    endforeach()
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND dlltool_help MATCHES "--output-delaylib")
    list(APPEND dll_names ${system_dll_names})
    list(APPEND import_libraries ${system_import_libraries})
    foreach(dll_name import_library IN ZIP_LISTS dll_names import_libraries)
      runner_dlltool_library(delay-library "${dll_name}" "${import_library}" "${generated}" ${index} library)
      list(APPEND made_libraries "${library}")
      math(EXPR index "${index} + 1")
    endforeach()
  else()
    message(STATUS "${executable}: this toolchain makes no delay-import libraries, so the "
      "executable stays bound at load time to ${dll_names} ${system_dll_names}")
    return()
  endif()
  if(NOT made_libraries)
    return()
  endif()
  add_custom_target(${executable}_delay_load DEPENDS ${made_libraries})
  add_dependencies(${executable}_delay_load ${ARG_MADE_BY})
  add_dependencies(${executable} ${executable}_delay_load)
  set_property(TARGET ${executable} APPEND PROPERTY LINK_DEPENDS ${made_libraries})
  # GNU ld takes each symbol from the first archive after its caller that has it: the made
  # libraries come after the runner library and the client wrapper, which call the DLLs, and
  # before the import libraries that those two bring along, which would bind the DLLs at load
  # time again (CMake puts them after the runner library's last place on the line, the plugins'
  # too, which the app links in as well). lld takes the first archive on the line that has it.
  target_link_libraries(${executable} PRIVATE ${runner_library} flutter_wrapper_app ${made_libraries})
endfunction()
