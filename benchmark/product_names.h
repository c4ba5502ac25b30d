// What the benchmark's programs know of quillmor.exe and its stand-ins: the names by which
// they find its main window and its libraries, and the report's variables.
#ifndef BENCHMARK_PRODUCT_NAMES_H_
#define BENCHMARK_PRODUCT_NAMES_H_

// The main window: its class, and its title when the core names no other application.
constexpr wchar_t kMainWindowClass[] = L"FLUTTER_RUNNER_WIN32_WINDOW";
constexpr wchar_t kMainWindowTitle[] = L"TessmarnRemote";
// The property that holds a main window's claim.
constexpr wchar_t kMainWindowClaimProperty[] = L"FLUTTER_RUNNER_WIN32_WINDOW.claim";

constexpr wchar_t kCoreLibrary[] = L"libquillmor.dll";
constexpr wchar_t kEmbeddingLibrary[] = L"flutter_windows.dll";
// The library that holds DispatchToUniLinksDesktop, which a link hand-over loads.
constexpr wchar_t kLinkPlugin[] = L"uni_links_desktop_plugin.dll";
constexpr char kDispatchFunction[] = "DispatchToUniLinksDesktop";

// The window's icon file, beside the executable.
constexpr wchar_t kIconFile[] = L"data\\flutter_assets\\assets\\icon.ico";

// The stand-in UI's report: its file, and the events whose lines it keeps.
constexpr wchar_t kReportVariable[] = L"STANDIN_UI_REPORT";
constexpr wchar_t kReportedEventsVariable[] = L"STANDIN_UI_REPORT_EVENTS";

#endif  // BENCHMARK_PRODUCT_NAMES_H_
