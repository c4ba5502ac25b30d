# Composes a Flutter app around the checkout's runner/ in APP_DIR (removed first), as a Flutter
# app's team would have it, then configures, builds and installs it:
#   cmake -DSOURCE_DIR=... -DAPP_DIR=... -DSDK_DIR=... -DUI_BUILD_DIR=... -DTOOLCHAIN=...
#         -DGENERATOR=... -DBUILD_TYPE=... -P build_app.cmake
# The app's folder: windows/CMakeLists.txt (app_windows/ here), windows/flutter/ (the checkout's
# tool-role folder), windows/flutter/ephemeral (SDK_DIR, the stand-in SDK as the tool leaves it,
# its .plugin_symlinks pointing at the stand-in plugin packages), windows/runner/ (a copy of the
# checkout's), and build/ (UI_BUILD_DIR, the UI's build output). The bundle ends up in
# APP_DIR/build/windows/x64/runner.
file(REMOVE_RECURSE "${APP_DIR}")
set(windows "${APP_DIR}/windows")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/app_windows/CMakeLists.txt" DESTINATION "${windows}")
file(COPY "${SOURCE_DIR}/flutter/CMakeLists.txt" "${SOURCE_DIR}/flutter/generated_plugins.cmake"
  DESTINATION "${windows}/flutter")
file(COPY "${SOURCE_DIR}/runner" DESTINATION "${windows}")
file(COPY "${UI_BUILD_DIR}/" DESTINATION "${APP_DIR}/build")

# The SDK folder without the tool's record of another app and without its links; both are the app's.
set(ephemeral "${windows}/flutter/ephemeral")
file(COPY "${SDK_DIR}/" DESTINATION "${ephemeral}" PATTERN ".plugin_symlinks" EXCLUDE
  PATTERN "generated_config.cmake" EXCLUDE)
file(WRITE "${ephemeral}/generated_config.cmake"
  "file(TO_CMAKE_PATH \"${SOURCE_DIR}\" FLUTTER_ROOT)\n"
  "file(TO_CMAKE_PATH \"${APP_DIR}\" PROJECT_DIR)\n"
  "set(FLUTTER_VERSION \"1.5.0+68\")\n")
file(GLOB packages LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/standins/plugins" "${SOURCE_DIR}/standins/plugins/*")
file(MAKE_DIRECTORY "${ephemeral}/.plugin_symlinks")
foreach(package IN LISTS packages)
  file(CREATE_LINK "${SOURCE_DIR}/standins/plugins/${package}" "${ephemeral}/.plugin_symlinks/${package}" SYMBOLIC)
endforeach()

set(build "${APP_DIR}/build/windows/x64")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${windows}" -B "${build}" -G "${GENERATOR}"
          "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${build}" COMMAND_ERROR_IS_FATAL ANY)
