/*
 * Runs a launch through the C exports of the core library and, unless the core keeps it, goes on
 * to window_launch. HandOffToCore resolves the two required exports first, so a missing one ends
 * the launch before the core's main function has run. It then collects the arguments, calls the
 * core and copies the answer. Two optional exports refine what follows: one can strip the install
 * option, the other can supply the application name.
 */
#include "launcher/core_handoff.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "launcher/command_line.h"

namespace {

constexpr wchar_t kCoreLibraryName[] = L"libquillmor.dll";
constexpr wchar_t kDefaultApplicationName[] = L"TessmarnRemote";
constexpr int32_t kApplicationNameCapacity = 512;

using CoreMainArgsExport = char** (*)(int32_t* count);
using FreeCArgsExport = void (*)(char** arguments, int32_t count);
using IsDisableInstallationExport = int32_t (*)();
using GetAppNameExport = int32_t (*)(wchar_t* buffer, int32_t capacity);

template <typename Function>
Function LookUpExport(HMODULE module, const char* name) {
  // The detour through void (*)() uses a generic function pointer type, which keeps compilers from
  // warning about mismatched signatures. A missing export stays null, so callers test the result
  // before calling it.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void WriteLine(const char* text) {
  std::fputs(text, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

std::vector<std::string> CopyCoreArguments(char** array, int32_t count) {
  std::vector<std::string> copies;
  for (int32_t index = 0; index < count; ++index) {
    // A null element becomes an empty string, so the later strings keep their positions.
    copies.emplace_back(array[index] != nullptr ? array[index] : "");
  }
  return copies;
}

std::wstring AskApplicationName(HMODULE core) {
  auto get_app_name = LookUpExport<GetAppNameExport>(core, "get_quillmor_app_name");
  if (get_app_name == nullptr) return kDefaultApplicationName;
  wchar_t buffer[kApplicationNameCapacity] = {};
  if (get_app_name(buffer, kApplicationNameCapacity) != 0) return kDefaultApplicationName;
  // wcsnlen bounds the length, so a name that fills all 512 characters without a NUL is still read
  // within the buffer.
  return std::wstring(buffer, wcsnlen(buffer, kApplicationNameCapacity));
}

}  // namespace

HMODULE LoadCoreLibrary() {
  return LoadLibraryExW(kCoreLibraryName, nullptr,
                        LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

int HandOffToCore(HMODULE core, const wchar_t* command_line,
                  const WindowLaunchFunction& window_launch) {
  if (core == nullptr) {
    WriteLine("Failed to load libquillmor.dll.");
    return 1;
  }
  auto core_main_args = LookUpExport<CoreMainArgsExport>(core, "quillmor_core_main_args");
  if (core_main_args == nullptr) {
    WriteLine("Failed to get quillmor_core_main.");
    return 1;
  }
  auto free_c_args = LookUpExport<FreeCArgsExport>(core, "free_c_args");
  if (free_c_args == nullptr) {
    WriteLine("Failed to get free_c_args.");
    return 1;
  }

  std::vector<std::string> arguments = CollectArguments(command_line);
  // Trimming comes before the exact comparison with kInstallOption below, so "--install\r" is
  // removed there too.
  for (std::string& argument : arguments) TrimTrailingWhitespace(argument);

  int32_t count = 0;
  char** answer = core_main_args(&count);
  if (answer == nullptr) return 0;
  std::vector<std::string> core_arguments = CopyCoreArguments(answer, count);
  // The array goes back to the library that allocated it, because its heap may not be this
  // executable's; from here on only the copies may be used.
  free_c_args(answer, count);

  auto is_disable_installation =
      LookUpExport<IsDisableInstallationExport>(core, "quillmor_is_disable_installation");
  if (is_disable_installation != nullptr && is_disable_installation() != 0) {
    // Whole strings are compared: "--install" goes wherever it stands, while a longer argument
    // such as "--installer" stays.
    arguments.erase(std::remove(arguments.begin(), arguments.end(), kInstallOption),
                    arguments.end());
  }

  std::wstring application_name = AskApplicationName(core);
  return window_launch(arguments, core_arguments, application_name);
}
