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
// In the order in which they are registered.
constexpr const wchar_t* kPluginLibraries[] = {
    L"desktop_drop_plugin.dll",      L"desktop_multi_window_plugin.dll",
    L"file_selector_windows_plugin.dll", L"corbelin_plugin.dll",
    L"darnstep_plugin.dll",          L"screen_retriever_plugin.dll",
    L"velmora_plugin.dll",           kLinkPluginLibrary,
    L"url_launcher_windows_plugin.dll", L"window_manager_plugin.dll",
    L"window_size_plugin.dll",
};

void WriteLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The functions that the build found in the library's import library; none for a system
// library.
const char* const* FunctionsOf(const wchar_t* file_name) {
  for (const UiLibraryExports& library : kUiLibraryExports) {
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
  if (!LoadUiLibrary(kComLibrary) || !LoadUiLibrary(kEmbeddingLibrary)) return false;
  for (const wchar_t* plugin : kPluginLibraries) {
    if (!LoadUiLibrary(plugin)) return false;
  }
  return true;
}

WindowLibraryLoading StartLoadingWindowLibraries() {
  return WindowLibraryLoading{LoadWindowLibraries()};
}

bool FinishLoadingWindowLibraries(const WindowLibraryLoading& loading) { return loading.loaded; }
