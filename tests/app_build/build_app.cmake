# Composes a Flutter app around the checkout's runner/ in APP_DIR, as a Flutter app's team would
# have it, then configures, builds and installs it:
#   cmake -DSOURCE_DIR=... -DAPP_DIR=... -DSDK_DIR=... -DUI_BUILD_DIR=... -DTOOLCHAIN=...
#         -DGENERATOR=... -DBUILD_TYPE=... [-DAPP_PACKAGES=<package folder>;...]
#         [-DUNREGISTERED=<package>] [-DCONFIGURE_ONLY=ON] -P build_app.cmake
# The app's folder: windows/CMakeLists.txt (app_windows/ here), windows/flutter/ (the checkout's
# flutter/CMakeLists.txt, and the plugin list and registrant that the Flutter tool writes for the
# app's pubspec: the checkout's eleven packages and APP_PACKAGES), windows/flutter/ephemeral
# (SDK_DIR, the stand-in SDK as the tool leaves it, its .plugin_symlinks pointing at the
# packages), windows/runner/ (a copy of the checkout's), and build/ (UI_BUILD_DIR, the UI's build
# output). UNREGISTERED: a package that the registrant leaves out, as a stale one would. The
# bundle ends up in APP_DIR/build/windows/x64/runner.
#
# A folder that an earlier run composed with the same toolchain is refreshed in place: each file
# is copied only when it differs and what the sources no longer have is removed, so the build is
# incremental; a fresh folder (a clean clone's) builds from nothing.
cmake_minimum_required(VERSION 3.21)
set(build "${APP_DIR}/build/windows/x64")
set(composed_with "${TOOLCHAIN}|${GENERATOR}|${BUILD_TYPE}")
if(EXISTS "${APP_DIR}/composed-with.txt")
  file(READ "${APP_DIR}/composed-with.txt" earlier)
  if(NOT earlier STREQUAL composed_with)
    file(REMOVE_RECURSE "${APP_DIR}")
  endif()
endif()
file(MAKE_DIRECTORY "${APP_DIR}")
file(WRITE "${APP_DIR}/composed-with.txt" "${composed_with}")

# Makes to/<each file of from> a copy of from's, and removes the files of to that from lacks;
# names matching exclude (a regular expression on the relative path) are left alone on both sides.
function(mirror from to)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${from}" "${from}/*")
  file(GLOB_RECURSE copies LIST_DIRECTORIES false RELATIVE "${to}" "${to}/*")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    list(FILTER copies EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  foreach(file IN LISTS sources)
    get_filename_component(folder "${to}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${from}/${file}" "${to}/${file}" ONLY_IF_DIFFERENT)
  endforeach()
  foreach(file IN LISTS copies)
    if(NOT file IN_LIST sources)
      file(REMOVE "${to}/${file}")
    endif()
  endforeach()
endfunction()

# Writes content to file unless it holds that already, so that its time stays.
function(write_if_different file content)
  if(EXISTS "${file}")
    file(READ "${file}" earlier)
    if(earlier STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()

set(windows "${APP_DIR}/windows")
mirror("${CMAKE_CURRENT_LIST_DIR}/app_windows" "${windows}" EXCLUDE "^(flutter|runner)/")
mirror("${SOURCE_DIR}/runner" "${windows}/runner")
mirror("${UI_BUILD_DIR}/flutter_assets" "${APP_DIR}/build/flutter_assets")
file(MAKE_DIRECTORY "${APP_DIR}/build/windows")
file(COPY_FILE "${UI_BUILD_DIR}/windows/app.so" "${APP_DIR}/build/windows/app.so" ONLY_IF_DIFFERENT)

# The SDK folder without the tool's record of another app and without its links; both are the app's.
set(ephemeral "${windows}/flutter/ephemeral")
mirror("${SDK_DIR}" "${ephemeral}" EXCLUDE "^(\\.plugin_symlinks/|generated_config\\.cmake$)")
write_if_different("${ephemeral}/generated_config.cmake" "file(TO_CMAKE_PATH \"${SOURCE_DIR}\" FLUTTER_ROOT)
file(TO_CMAKE_PATH \"${APP_DIR}\" PROJECT_DIR)
set(FLUTTER_VERSION \"1.5.0+68\")
")
file(GLOB package_folders LIST_DIRECTORIES true "${SOURCE_DIR}/standins/plugins/*")
list(APPEND package_folders ${APP_PACKAGES})
set(packages)
file(MAKE_DIRECTORY "${ephemeral}/.plugin_symlinks")
foreach(folder IN LISTS package_folders)
  get_filename_component(package "${folder}" NAME)
  list(APPEND packages "${package}")
  set(link "${ephemeral}/.plugin_symlinks/${package}")
  set(target "")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
  endif()
  if(NOT target STREQUAL folder)
    file(REMOVE "${link}")
    file(CREATE_LINK "${folder}" "${link}" SYMBOLIC)
  endif()
endforeach()
list(SORT packages)

# What the Flutter tool writes from the app's pubspec: the plugin list, in its order (by name),
# and the registrant with each package's plugin class (the stand-in packages have no pubspec:
# the class comes from the registration function that the package's header declares).
file(READ "${SOURCE_DIR}/flutter/generated_plugins.cmake" plugin_list)
list(JOIN packages "\n  " listed)
string(REGEX REPLACE "list\\(APPEND FLUTTER_PLUGIN_LIST[^)]*\\)"
  "list(APPEND FLUTTER_PLUGIN_LIST\n  ${listed}\n)" plugin_list "${plugin_list}")
write_if_different("${windows}/flutter/generated_plugins.cmake" "${plugin_list}")
mirror("${SOURCE_DIR}/flutter" "${windows}/flutter" EXCLUDE "^(ephemeral/|generated_plugin)")

set(includes "")
set(calls "")
foreach(package IN LISTS packages)
  if(package STREQUAL UNREGISTERED)
    continue()
  endif()
  file(GLOB headers RELATIVE "${ephemeral}/.plugin_symlinks/${package}/windows/include"
    "${ephemeral}/.plugin_symlinks/${package}/windows/include/${package}/*.h")
  foreach(header IN LISTS headers)
    file(STRINGS "${ephemeral}/.plugin_symlinks/${package}/windows/include/${header}" declaration
      REGEX "[A-Za-z0-9_]+RegisterWithRegistrar\\(")
    if(declaration)
      string(REGEX REPLACE "^.*[ \t]([A-Za-z0-9_]+)RegisterWithRegistrar\\(.*$" "\\1" class "${declaration}")
      string(APPEND includes "#include <${header}>\n")
      string(APPEND calls "  ${class}RegisterWithRegistrar(\n      registry->GetRegistrarForPlugin(\"${class}\"));\n")
    endif()
  endforeach()
endforeach()
write_if_different("${windows}/flutter/generated_plugin_registrant.h" "//
//  Generated file. Do not edit.
//

// clang-format off

#ifndef GENERATED_PLUGIN_REGISTRANT_
#define GENERATED_PLUGIN_REGISTRANT_

#include <flutter/plugin_registry.h>

// Registers Flutter plugins.
void RegisterPlugins(flutter::PluginRegistry* registry);

#endif  // GENERATED_PLUGIN_REGISTRANT_
")
write_if_different("${windows}/flutter/generated_plugin_registrant.cc" "//
//  Generated file. Do not edit.
//

// clang-format off

#include \"generated_plugin_registrant.h\"

${includes}
void RegisterPlugins(flutter::PluginRegistry* registry) {
${calls}}
")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${windows}" -B "${build}" -G "${GENERATOR}"
          "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  COMMAND_ERROR_IS_FATAL ANY)
if(CONFIGURE_ONLY)
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build}" COMMAND_ERROR_IS_FATAL ANY)
