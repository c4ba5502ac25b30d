// Import/export decoration of the Flutter Windows embedding's C API.
#ifndef EMBEDDING_FLUTTER_EXPORT_H_
#define EMBEDDING_FLUTTER_EXPORT_H_

#ifdef FLUTTER_DESKTOP_LIBRARY
#define FLUTTER_EXPORT __declspec(dllexport)
#else
#define FLUTTER_EXPORT __declspec(dllimport)
#endif

#endif  // EMBEDDING_FLUTTER_EXPORT_H_
