#include "benchmark/handoff_calls.h"

#include <cwchar>
#include <iterator>

#include "benchmark/product_names.h"

namespace {

constexpr DWORD kSearchFlags = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
constexpr UINT kAnswerBoundMs = 30000;

void LoadLinkLibraries() {
  LoadLibraryExW(kEmbeddingLibrary, nullptr, kSearchFlags);
  LoadLibraryExW(kLinkPlugin, nullptr, kSearchFlags);
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

DWORD WINAPI DoNothing(void*) { return 0; }

}  // namespace

extern const HandOffCall kHandOffCalls[] = {
    {L"none", [](HWND) {}},
    {L"FindWindowExW from the start", [](HWND) { FindWindowExW(nullptr, nullptr, kMainWindowClass, kMainWindowTitle); }},
    {L"FindWindowExW after the window",
     [](HWND window) { FindWindowExW(nullptr, window, kMainWindowClass, kMainWindowTitle); }},
    {L"GetWindow", [](HWND window) { GetWindow(window, GW_HWNDNEXT); }},
    {L"GetClassNameW",
     [](HWND window) {
       wchar_t name[64];
       GetClassNameW(window, name, 64);
     }},
    {L"EnumWindows",
     [](HWND) {
       int count = 0;
       EnumWindows(&CountWindow, reinterpret_cast<LPARAM>(&count));
     }},
    {L"GetDesktopWindow", [](HWND) { GetDesktopWindow(); }},
    {L"GetSystemMetrics", [](HWND) { GetSystemMetrics(SM_CXSCREEN); }},
    {L"IsWindow", [](HWND window) { IsWindow(window); }},
    {L"GetPropW", [](HWND window) { GetPropW(window, kMainWindowClaimProperty); }},
    {L"GetWindowThreadProcessId",
     [](HWND window) {
       DWORD process_id = 0;
       GetWindowThreadProcessId(window, &process_id);
     }},
    {L"IsIconic", [](HWND window) { IsIconic(window); }},
    {L"ShowWindowAsync", [](HWND window) { ShowWindowAsync(window, SW_SHOW); }},
    {L"SetForegroundWindow", [](HWND window) { SetForegroundWindow(window); }},
    {L"AllowSetForegroundWindow",
     [](HWND window) {
       DWORD process_id = 0;
       GetWindowThreadProcessId(window, &process_id);
       AllowSetForegroundWindow(process_id);
     }},
    {L"SendMessageTimeoutW WM_NULL",
     [](HWND window) {
       DWORD_PTR answer = 0;
       SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ERRORONEXIT, kAnswerBoundMs, &answer);
     }},
    {L"CreateThread, waited for",
     [](HWND) {
       HANDLE thread = CreateThread(nullptr, 0, &DoNothing, nullptr, 0, nullptr);
       if (thread != nullptr) {
         WaitForSingleObject(thread, INFINITE);
         CloseHandle(thread);
       }
     }},
    {L"LoadLibraryExW embedding, link plugin", [](HWND) { LoadLinkLibraries(); }},
    {L"the same, then DispatchToUniLinksDesktop",
     [](HWND window) {
       LoadLinkLibraries();
       HMODULE plugin = GetModuleHandleW(kLinkPlugin);
       auto dispatch = plugin == nullptr ? nullptr
                                         : reinterpret_cast<void (*)(HWND)>(reinterpret_cast<void (*)()>(
                                               GetProcAddress(plugin, kDispatchFunction)));
       if (dispatch != nullptr) {
         dispatch(window);
       }
     }},
};

extern const size_t kHandOffCallCount = std::size(kHandOffCalls);

const HandOffCall* FindHandOffCall(const wchar_t* name) {
  for (size_t i = 0; i < kHandOffCallCount; ++i) {
    if (wcscmp(kHandOffCalls[i].name, name) == 0) {
      return &kHandOffCalls[i];
    }
  }
  return nullptr;
}
