// Import/export decoration of the Flutter Windows embedding's C API: exported while
// flutter_windows.dll itself is built (FLUTTER_DESKTOP_LIBRARY), imported everywhere else.
#ifndef EMBEDDING_C_API_FLUTTER_EXPORT_H_
#define EMBEDDING_C_API_FLUTTER_EXPORT_H_

#ifdef FLUTTER_DESKTOP_LIBRARY
#ifdef _WIN32
#define FLUTTER_EXPORT __declspec(dllexport)
#else
#define FLUTTER_EXPORT __attribute__((visibility("default")))
#endif
#else
#ifdef _WIN32
#define FLUTTER_EXPORT __declspec(dllimport)
#else
#define FLUTTER_EXPORT
#endif
#endif

#endif  // EMBEDDING_C_API_FLUTTER_EXPORT_H_
