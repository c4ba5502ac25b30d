#include "launcher/ui_libraries.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "launcher/command_line.h"
#include "ui_library_exports.h"

namespace {

constexpr wchar_t kComLibrary[] = L"ole32.dll";
constexpr wchar_t kEmbeddingLibrary[] = L"flutter_windows.dll";
constexpr wchar_t kLinkPluginLibrary[] = L"uni_links_desktop_plugin.dll";

void WriteLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputs("\n", stdout);
  // Flushed at once, since redirected output is buffered and would be lost if the process ended
  // abruptly.
  std::fflush(stdout);
}

// The functions that the build found in the library's import library; none for a system
// library.
const char* const* FunctionsOf(const wchar_t* file_name) {
  for (const UiLibraryExports& library : kUiLibraryExports) {
    // Compared without regard to case, as Windows file names are.
    if (_wcsicmp(library.file_name, file_name) == 0) return library.functions;
  }
  return nullptr;
}

bool LoadUiLibrary(const wchar_t* file_name) {
  // Never freed: the calls by name hold on to the module.
  HMODULE library = LoadLibraryExW(file_name, nullptr,
                                   LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) {
    WriteLine("Failed to load " + WideToUtf8(file_name) + ".");
    return false;
  }
  const char* const* functions = FunctionsOf(file_name);
  // The list ends with a null pointer. A library without a list skips the loop and passes once it
  // is loaded.
  for (; functions != nullptr && *functions != nullptr; ++functions) {
    if (GetProcAddress(library, *functions) == nullptr) {
      WriteLine(std::string("Failed to get ") + *functions + ".");
      return false;
    }
  }
  return true;
}

}  // namespace

bool LoadLinkLibraries() {
  return LoadUiLibrary(kEmbeddingLibrary) && LoadUiLibrary(kLinkPluginLibrary);
}

bool LoadWindowLibraries() {
  if (!LoadUiLibrary(kComLibrary)) return false;
  // The embedding first, then the plugins in the order in which they are registered.
  for (const UiLibraryExports& library : kUiLibraryExports) {
    if (!LoadUiLibrary(library.file_name)) return false;
  }
  return true;
}
