# The app's native plugins, listed as the Flutter tool lists them from the app's pubspec: each
# package's windows/ folder, reached through the SDK folder's .plugin_symlinks, is built beside
# the runner and linked into it. PLUGIN_BUNDLED_LIBRARIES collects what the bundle ships of them.
list(APPEND FLUTTER_PLUGIN_LIST
  corbelin
  darnstep
  desktop_drop
  desktop_multi_window
  file_selector_windows
  screen_retriever
  uni_links_desktop
  url_launcher_windows
  velmora
  window_manager
  window_size
)

list(APPEND FLUTTER_FFI_PLUGIN_LIST
)

set(PLUGIN_BUNDLED_LIBRARIES)

foreach(plugin IN LISTS FLUTTER_PLUGIN_LIST)
  set(plugin_dir "${FLUTTER_EPHEMERAL_DIR}/.plugin_symlinks/${plugin}/windows")
  if(NOT EXISTS "${plugin_dir}/CMakeLists.txt")
    message(FATAL_ERROR "The plugin package ${plugin} is not in ${FLUTTER_EPHEMERAL_DIR}/.plugin_symlinks: "
      "run `flutter pub get` in the Flutter app, whose pubspec must list it.")
  endif()
  add_subdirectory("${plugin_dir}" plugins/${plugin})
  target_link_libraries(${BINARY_NAME} PRIVATE ${plugin}_plugin)
  list(APPEND PLUGIN_BUNDLED_LIBRARIES $<TARGET_FILE:${plugin}_plugin> ${${plugin}_bundled_libraries})
endforeach()

foreach(ffi_plugin IN LISTS FLUTTER_FFI_PLUGIN_LIST)
  add_subdirectory("${FLUTTER_EPHEMERAL_DIR}/.plugin_symlinks/${ffi_plugin}/windows" plugins/${ffi_plugin})
  list(APPEND PLUGIN_BUNDLED_LIBRARIES ${${ffi_plugin}_bundled_libraries})
endforeach()
