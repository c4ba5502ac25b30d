#include "benchmark/floor_core.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "benchmark/product_names.h"

namespace {

constexpr int32_t kNameCapacity = 512;

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

std::wstring GoThroughCore() {
  HMODULE core = LoadLibraryExW(kCoreLibrary, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (core == nullptr) {
    return {};
  }
  auto main_args = Export<char** (*)(int32_t*)>(core, "quillmor_core_main_args");
  auto free_args = Export<void (*)(char**, int32_t)>(core, "free_c_args");
  auto installation_disabled = Export<int32_t (*)()>(core, "quillmor_is_disable_installation");
  auto app_name = Export<int32_t (*)(wchar_t*, int32_t)>(core, "get_quillmor_app_name");
  if (main_args == nullptr || free_args == nullptr || installation_disabled == nullptr || app_name == nullptr) {
    return {};
  }
  int32_t count = 0;
  char** answer = main_args(&count);
  if (answer == nullptr) {
    return {};
  }
  free_args(answer, count);
  installation_disabled();
  wchar_t name[kNameCapacity] = {};
  if (app_name(name, kNameCapacity) != 0) {
    return kMainWindowTitle;
  }
  return std::wstring(name, wcsnlen(name, kNameCapacity));
}
