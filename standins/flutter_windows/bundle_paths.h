// Where the engine finds its bundle: paths of the engine properties, resolved against the
// executable's folder when relative, and checked to exist.
#ifndef STANDINS_FLUTTER_WINDOWS_BUNDLE_PATHS_H_
#define STANDINS_FLUTTER_WINDOWS_BUNDLE_PATHS_H_

#include <string>

// `path` as given when absolute, else the executable's folder, a backslash and `path`.
std::wstring ResolveAgainstExecutable(const std::wstring& path);

bool IsExistingFolder(const std::wstring& path);
bool IsExistingFile(const std::wstring& path);

#endif  // STANDINS_FLUTTER_WINDOWS_BUNDLE_PATHS_H_
