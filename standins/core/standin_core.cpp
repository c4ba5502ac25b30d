// The stand-in core library libquillmor.dll: its answers come from STANDIN_CORE_*
// environment variables, read at each call, and every call is logged as one line to the
// file named by STANDIN_CORE_LOG. At the end of the process it lists the process's modules
// in the file named by STANDIN_CORE_MODULES. See README.md.
#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#define STANDIN_CORE_EXPORT extern "C" __declspec(dllexport)

namespace {

bool ReadVariable(const wchar_t* name, std::wstring* value) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return false;
  std::wstring text(size, L'\0');
  DWORD length = GetEnvironmentVariableW(name, text.data(), size);
  text.resize(length < size ? length : 0);
  *value = text;
  return true;
}

[[maybe_unused]] std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

[[maybe_unused]] bool ReadInteger(const wchar_t* name, int32_t* value) {
  std::wstring text;
  if (!ReadVariable(name, &text) || text.empty()) return false;
  *value = static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
  return true;
}

void Log(const std::string& line) {
  std::wstring path;
  if (!ReadVariable(L"STANDIN_CORE_LOG", &path) || path.empty()) return;
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

[[maybe_unused]] std::string Describe(const void* pointer) {
  if (pointer == nullptr) return "null";
  char text[32];
  std::snprintf(text, sizeof(text), "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
  return text;
}

// The array handed out last, with its strings, until free_c_args takes it back.
struct Answer {
  char** array = nullptr;
  std::vector<std::string> strings;
};
[[maybe_unused]] Answer& Outstanding() {
  static Answer answer;
  return answer;
}

[[maybe_unused]] std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Writes the base name of every module loaded in the process, one per line, to the file
// named by STANDIN_CORE_MODULES (replaced).
void ListModules() {
  std::wstring path;
  if (!ReadVariable(L"STANDIN_CORE_MODULES", &path) || path.empty()) return;
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!K32EnumProcessModules(GetCurrentProcess(), modules, sizeof(modules), &needed)) return;
  std::string text;
  for (DWORD index = 0; index < needed / sizeof(HMODULE) && index < 1024; ++index) {
    wchar_t name[MAX_PATH] = {};
    if (K32GetModuleBaseNameW(GetCurrentProcess(), modules[index], name, MAX_PATH) > 0) {
      text += ToUtf8(name) + "\n";
    }
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

// The process ends (reserved is set then, not when the library is freed): whatever it has
// loaded is still there.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved != nullptr) ListModules();
  return TRUE;
}

#ifndef STANDIN_CORE_WITHOUT_MAIN_ARGS
STANDIN_CORE_EXPORT char** quillmor_core_main_args(int32_t* count) {
  std::string entry = "quillmor_core_main_args in=" + std::to_string(*count);
  std::wstring answer;
  if (ReadVariable(L"STANDIN_CORE_ANSWER", &answer) && answer == L"null") {
    Log(entry + " array=null");
    return nullptr;
  }
  Answer& outstanding = Outstanding();
  delete[] outstanding.array;
  outstanding.strings.clear();
  std::wstring args;
  if (ReadVariable(L"STANDIN_CORE_ARGS", &args) && !args.empty()) {
    outstanding.strings = SplitAt(ToUtf8(args), '|');
  }
  int32_t reported = static_cast<int32_t>(outstanding.strings.size());
  ReadInteger(L"STANDIN_CORE_COUNT", &reported);
  size_t slots = outstanding.strings.size();
  if (reported > 0 && static_cast<size_t>(reported) > slots) slots = static_cast<size_t>(reported);
  // An element written so stands for a null pointer in the array.
  constexpr char kNullElement[] = "<null>";
  // One slot more than needed, so that even an empty answer is a real, non-null array.
  outstanding.array = new char*[slots + 1]();
  for (size_t index = 0; index < outstanding.strings.size(); ++index) {
    std::string& text = outstanding.strings[index];
    outstanding.array[index] = text == kNullElement ? nullptr : text.data();
  }
  *count = reported;
  Log(entry + " array=" + Describe(outstanding.array) + " count=" + std::to_string(reported));
  return outstanding.array;
}
#endif

#ifndef STANDIN_CORE_WITHOUT_FREE_C_ARGS
STANDIN_CORE_EXPORT void free_c_args(char** arguments, int32_t count) {
  Answer& outstanding = Outstanding();
  bool known = arguments != nullptr && arguments == outstanding.array;
  Log("free_c_args array=" + Describe(arguments) + " count=" + std::to_string(count) +
      (known ? " known" : " unknown"));
  if (known) {
    delete[] outstanding.array;
    outstanding.array = nullptr;
    outstanding.strings.clear();
  }
}
#endif

#ifndef STANDIN_CORE_WITHOUT_OPTIONAL
STANDIN_CORE_EXPORT int32_t quillmor_is_disable_installation() {
  int32_t result = 0;
  ReadInteger(L"STANDIN_CORE_DISABLE_INSTALLATION", &result);
  Log("quillmor_is_disable_installation result=" + std::to_string(result));
  return result;
}

STANDIN_CORE_EXPORT int32_t get_quillmor_app_name(wchar_t* buffer, int32_t capacity) {
  bool zeroed = true;
  for (int32_t index = 0; index < capacity; ++index) zeroed = zeroed && buffer[index] == L'\0';
  std::wstring name;
  bool has_name = ReadVariable(L"STANDIN_CORE_APP_NAME", &name);
  int32_t result = has_name ? 0 : 1;
  ReadInteger(L"STANDIN_CORE_APP_NAME_RESULT", &result);
  // As many units as fit; the terminating NUL only if there is room, so that a name of
  // the full capacity tests the reader's bound.
  if (has_name && capacity > 0) {
    size_t units = name.size() < static_cast<size_t>(capacity) ? name.size() + 1
                                                                : static_cast<size_t>(capacity);
    name.resize(units, L'\0');
    std::wmemcpy(buffer, name.data(), units);
  }
  Log("get_quillmor_app_name capacity=" + std::to_string(capacity) +
      (zeroed ? " zeroed" : " dirty") + " result=" + std::to_string(result));
  return result;
}
#endif
