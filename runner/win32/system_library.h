// Functions of a system library bound at run time: from the system folder only, never the
// executable's folder, the working directory or PATH, and without a load-time import that
// every launch would pay for.
#ifndef WIN32_SYSTEM_LIBRARY_H_
#define WIN32_SYSTEM_LIBRARY_H_

#include <windows.h>

// The system folder's library file_name, loaded (or referenced again); null when missing.
inline HMODULE LoadSystemLibrary(const wchar_t* file_name) {
  return LoadLibraryExW(file_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The function `name` of library as the pointer type Function; null when it lacks it.
template <typename Function>
Function FunctionIn(HMODULE library, const char* name) {
  return library == nullptr
             ? nullptr
             : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

#endif  // WIN32_SYSTEM_LIBRARY_H_
