// The boundary between the launcher's AppBundle and Flutter's client wrapper: the
// project that a view controller runs for a bundle.
#ifndef FLUTTER_HOST_DART_PROJECT_H_
#define FLUTTER_HOST_DART_PROJECT_H_

#include <flutter/dart_project.h>

#include "launcher/app_bundle.h"

// The project of |bundle|: its three paths exactly as the bundle has them, its
// entrypoint (empty: the UI's default, which the engine receives as an empty name) and
// its entrypoint arguments. Touches no file.
flutter::DartProject ToDartProject(const AppBundle& bundle);

#endif  // FLUTTER_HOST_DART_PROJECT_H_
