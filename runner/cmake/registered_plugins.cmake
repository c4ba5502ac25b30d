# The plugins that the main window registers: the runner's own, in their fixed order, then each
# that the app's plugin list (FLUTTER_PLUGIN_LIST of the Flutter tool's generated_plugins.cmake)
# has beyond them, in the list's order. The app adds its plugins after this folder, so the rest
# is done once the including directory is done:
#
#   runner_register_plugins(<executable> <runner library>
#                           PLUGINS <package> <class> <header> [<package> <class> <header> ...]
#                           SYSTEM_LIBRARIES <name> ...)
#
# <class> is the registrar's key and names the registration function,
# <class>RegisterWithRegistrar, which <header> (<package>/...h) declares; the package's target is
# <package>_plugin. A plugin of the app's own takes its key, registration function and header
# from the tool's registrant beside its plugin list, generated_plugin_registrant.cc, the one
# record of them that the tool writes; a plugin that the registrant does not register stops the
# configure. The build
# writes registered_plugins.h for flutter_host/plugin_registration.cpp (the headers and the
# table, in the order of registration), links every plugin into the runner library and binds
# the embedding and every plugin on first use (delay_load.cmake), the plugins in that order, with
# the system libraries that only the window path calls.

# Appends a plugin to the caller's lists packages, keys, functions and headers.
macro(runner_append_plugin package key function header)
  list(APPEND packages "${package}")
  list(APPEND keys "${key}")
  list(APPEND functions "${function}")
  list(APPEND headers "${header}")
endmacro()

# The key, registration function and header of each plugin that the Flutter tool's registrant
# registers: it includes <package>/<file>.h for each, then calls
# <class>RegisterWithRegistrar(registry->GetRegistrarForPlugin("<class>")) for each, in the same
# order. Sets <out>_PACKAGES, <out>_KEYS, <out>_FUNCTIONS and <out>_HEADERS; none when the file
# is missing.
function(runner_read_tool_registrant file out)
  set(packages)
  set(keys)
  set(functions)
  set(headers)
  if(EXISTS "${file}")
    file(READ "${file}" text)
    string(REGEX MATCHALL "#include <[^>]+/[^>]+>" includes "${text}")
    list(FILTER includes EXCLUDE REGEX "<flutter/")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*RegisterWithRegistrar\\([ \t\r\n]*registry->GetRegistrarForPlugin\\(\"[^\"]*\"\\)"
      calls "${text}")
    list(LENGTH includes include_count)
    list(LENGTH calls call_count)
    if(NOT include_count EQUAL call_count)
      message(FATAL_ERROR "${file} includes ${include_count} plugin headers but registers ${call_count} "
        "plugins: run `flutter pub get` in the Flutter app to write it again.")
    endif()
    foreach(include call IN ZIP_LISTS includes calls)
      string(REGEX REPLACE "^#include <([^>]+)>$" "\\1" header "${include}")
      string(REGEX REPLACE "/.*$" "" package "${header}")
      string(REGEX REPLACE "^.*GetRegistrarForPlugin\\(\"([^\"]*)\"\\)$" "\\1" key "${call}")
      string(REGEX REPLACE "\\(.*$" "" function "${call}")
      runner_append_plugin("${package}" "${key}" "${function}" "${header}")
    endforeach()
  endif()
  set(${out}_PACKAGES ${packages} PARENT_SCOPE)
  set(${out}_KEYS ${keys} PARENT_SCOPE)
  set(${out}_FUNCTIONS ${functions} PARENT_SCOPE)
  set(${out}_HEADERS ${headers} PARENT_SCOPE)
endfunction()

function(runner_register_plugins executable runner_library)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "PLUGINS;SYSTEM_LIBRARIES")
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/registered_plugins")
  target_include_directories(${runner_library} PRIVATE "${folder}")
  get_directory_property(including_directory PARENT_DIRECTORY)
  if(NOT including_directory)
    set(including_directory "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  # The call's arguments are read when it runs, in the including directory: they go in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${including_directory}]] CALL
    runner_bind_plugins [[${executable}]] [[${runner_library}]] [[${folder}]] [[${ARG_PLUGINS}]]
    [[${ARG_SYSTEM_LIBRARIES}]])")
endfunction()

# Runs at the end of the including directory, where FLUTTER_PLUGIN_LIST and FLUTTER_MANAGED_DIR
# are.
function(runner_bind_plugins executable runner_library folder runner_plugins system_libraries)
  set(packages)
  set(keys)
  set(functions)
  set(headers)
  while(runner_plugins)
    list(POP_FRONT runner_plugins package class header)
    # A plugin that the app's pubspec lacks would otherwise show up as a bare link error.
    if(NOT TARGET ${package}_plugin)
      message(FATAL_ERROR "${executable} calls the plugin package ${package}, which this build does "
        "not define: add ${package} to the app's pubspec.yaml.")
    endif()
    runner_append_plugin("${package}" "${class}" "${class}RegisterWithRegistrar" "${header}")
  endwhile()

  set(app_packages)
  foreach(package IN LISTS FLUTTER_PLUGIN_LIST)
    if(NOT package IN_LIST packages)
      list(APPEND app_packages "${package}")
    endif()
  endforeach()
  if(app_packages)
    if(NOT FLUTTER_MANAGED_DIR)
      set(FLUTTER_MANAGED_DIR "${CMAKE_CURRENT_SOURCE_DIR}/flutter")
    endif()
    set(registrant "${FLUTTER_MANAGED_DIR}/generated_plugin_registrant.cc")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${registrant}")
    runner_read_tool_registrant("${registrant}" tool)
    foreach(package IN LISTS app_packages)
      list(FIND tool_PACKAGES "${package}" index)
      if(index EQUAL -1)
        if(EXISTS "${registrant}")
          set(registrant_says "${registrant} does not register it")
        else()
          set(registrant_says "there is no ${registrant}")
        endif()
        message(FATAL_ERROR "${executable} registers the plugin package ${package} of the app's plugin "
          "list as the Flutter tool's registrant does, and ${registrant_says}: run `flutter pub get` in "
          "the Flutter app.")
      endif()
      list(GET tool_KEYS ${index} key)
      list(GET tool_FUNCTIONS ${index} function)
      list(GET tool_HEADERS ${index} header)
      runner_append_plugin("${package}" "${key}" "${function}" "${header}")
    endforeach()
  endif()

  set(includes "")
  set(entries "")
  set(plugin_targets)
  set(ui_libraries)
  foreach(package key function header IN ZIP_LISTS packages keys functions headers)
    string(APPEND includes "#include <${header}>\n")
    string(APPEND entries "    {\"${key}\", ${function}},\n")
    list(APPEND plugin_targets ${package}_plugin)
    list(APPEND ui_libraries "$<TARGET_FILE_NAME:${package}_plugin>" "$<TARGET_LINKER_FILE:${package}_plugin>")
  endforeach()
  # Unchanged contents keep the file's time, so that nothing recompiles for nothing.
  file(CONFIGURE OUTPUT "${folder}/registered_plugins.h" CONTENT "// Written by the build (runner/cmake/registered_plugins.cmake): the plugins that the main window
// registers, in their order, and the headers that declare their registration functions.
#ifndef REGISTERED_PLUGINS_H_
#define REGISTERED_PLUGINS_H_

#include <flutter_plugin_registrar.h>

${includes}
struct RegisteredPlugin {
  const char* registrar_key;
  void (*register_with_registrar)(FlutterDesktopPluginRegistrarRef registrar);
};

inline const RegisteredPlugin kRegisteredPlugins[] = {
${entries}};

#endif  // REGISTERED_PLUGINS_H_
" @ONLY)
  target_link_libraries(${runner_library} PUBLIC ${plugin_targets})

  get_filename_component(flutter_library_name "${FLUTTER_LIBRARY}" NAME)
  runner_delay_load(${executable} ${runner_library}
    LIBRARIES "${flutter_library_name}" "${FLUTTER_LIBRARY}.lib" ${ui_libraries}
    MADE_BY flutter_assemble ${plugin_targets}
    SYSTEM_LIBRARIES ${system_libraries})
endfunction()
