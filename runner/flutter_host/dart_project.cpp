/*
 * Copies a bundle's paths, entrypoint name and arguments into the project object that a Flutter
 * view controller is built from.
 */
#include "flutter_host/dart_project.h"

flutter::DartProject ToDartProject(const AppBundle& bundle) {
  flutter::DartProject project(bundle.assets_path, bundle.icu_data_path, bundle.aot_library_path);
  project.set_dart_entrypoint(bundle.entrypoint_name);
  project.set_dart_entrypoint_arguments(bundle.entrypoint_arguments);
  return project;
}
