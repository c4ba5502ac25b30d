// The class icon from the file beside the test executable, or the resource icon 101.
// The cases plant files at that one path, so they run one at a time.
#include "window/window_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "tests/window/recording_window.h"

namespace {

std::wstring ExecutableFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L'\\') + 1);
  return folder;
}

const std::wstring kDataFolder = ExecutableFolder() + L"data";
const std::wstring kAssetsFolder = kDataFolder + L"\\flutter_assets\\assets";
const std::wstring kIconPath = kAssetsFolder + L"\\icon.ico";

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

HICON ClassIcon(HWND hwnd) {
  return reinterpret_cast<HICON>(GetClassLongPtrW(hwnd, GCLP_HICON));
}

HICON ResourceIcon() {
  return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kFallbackIconResource));
}

// The icon's width, or 0 when the handle is no icon (any more).
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The attributes of the icon file with extra bits, for what Wine cannot plant at the path:
// it reports a symbolic link as a plain file, and a real directory fails to load as an
// icon anyway, so only the attributes can show that the rule itself turns it away.
FileAttributesFunction AttributesWithExtraBits(DWORD extra) {
  return [extra](const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes == INVALID_FILE_ATTRIBUTES ? attributes : attributes | extra;
  };
}

class IconFileTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(kDataFolder);
    ASSERT_TRUE(CreateDirectoryW(kDataFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((kDataFolder + L"\\flutter_assets").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(kAssetsFolder.c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(kDataFolder); }

  static void PlantIconFile() {
    ASSERT_TRUE(CopyFileW(WindowsPathFromLinux(WINDOW_TEST_ICON_FILE).c_str(), kIconPath.c_str(),
                          FALSE));
  }
};

TEST_F(IconFileTest, LoadableFileIsTheClassIconAtDefaultSizeAndGoesWithTheClass) {
  PlantIconFile();
  auto window = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(window->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  HICON file_icon = ClassIcon(window->Handle());
  ASSERT_NE(nullptr, file_icon);
  EXPECT_NE(ResourceIcon(), file_icon);
  EXPECT_EQ(file_icon, WindowClassRegistry::Instance().FileIcon()) << "loaded once and kept";
  // The file holds a 16 x 16 image; the class gets it at the system's icon size.
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), IconWidth(file_icon));

  window.reset();
  EXPECT_EQ(0, IconWidth(file_icon)) << "destroyed with the class";
  EXPECT_EQ(nullptr, WindowClassRegistry::Instance().FileIcon())
      << "and forgotten, so that nothing destroys that handle again";

  // Once the class is gone the file is read afresh.
  DeleteFileW(kIconPath.c_str());
  RecordingWindow next;
  ASSERT_TRUE(next.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_EQ(ResourceIcon(), ClassIcon(next.Handle()));
}

// ---- A window still open when main returns ----

constexpr char kChildCaseOption[] = "--child-case";
constexpr char kWindowPastMainCase[] = "window-past-main";

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

void ReportLine(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

// Holds a window that only the process's exit closes. It exists before the first window
// object, so it is destroyed after whatever that object's first use brought into being.
struct WindowPastMain {
  ~WindowPastMain() {
    if (!window) return;
    HICON icon = ClassIcon(window->Handle());
    ReportLine(IconWidth(icon) != 0 && icon == WindowClassRegistry::Instance().FileIcon()
                   ? "file icon alive while its window lives"
                   : "file icon gone under its window");
    window.reset();
    ReportLine(!WindowClassIsRegistered() && IconWidth(icon) == 0 ? "class and icon gone with the window"
                                                                    : "class or icon left behind");
  }
  std::unique_ptr<RecordingWindow> window;
};
WindowPastMain window_past_main;

int OpenWindowPastMain() {
  window_past_main.window = std::make_unique<RecordingWindow>();
  if (!window_past_main.window->Open(L"window past main", kTestOrigin, kTestSize, true)) return 2;
  return window_past_main.window->Handle() != nullptr &&
                 WindowClassRegistry::Instance().FileIcon() != nullptr
             ? 0
             : 3;
}

TEST_F(IconFileTest, AWindowOpenAtExitKeepsClassAndIconUntilItGoes) {
  PlantIconFile();
  ProcessOptions options;
  options.program = ThisProgram();
  options.arguments = {Utf8ToWide(kChildCaseOption), Utf8ToWide(kWindowPastMainCase)};
  // The child finds the bundle's DLLs where this program does.
  options.remove_environment = {};

  ProcessResult result = RunProcess(options);

  ASSERT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.standard_output,
            "file icon alive while its window lives\nclass and icon gone with the window\n");
}

// ---- No icon file ----

struct PlantCase {
  const char* name;
  void (*plant)();
};

void PrintTo(const PlantCase& test_case, std::ostream* out) { *out << test_case.name; }

const PlantCase kNoIconFileCases[] = {
    {"NoFile", [] {}},
    {"ADirectory", [] { ASSERT_TRUE(CreateDirectoryW(kIconPath.c_str(), nullptr)); }},
    {"AFileThatIsNoIcon",
     [] {
       HANDLE file = CreateFileW(kIconPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
       ASSERT_NE(INVALID_HANDLE_VALUE, file);
       DWORD written = 0;
       WriteFile(file, "not an icon", 11, &written, nullptr);
       CloseHandle(file);
     }},
};

class NoIconFileTest : public IconFileTest, public testing::WithParamInterface<PlantCase> {};

TEST_P(NoIconFileTest, TheResourceIconIsUsedAndKept) {
  GetParam().plant();
  auto window = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(window->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  HICON resource_icon = ResourceIcon();
  ASSERT_NE(nullptr, resource_icon);
  EXPECT_EQ(resource_icon, ClassIcon(window->Handle()));
  EXPECT_EQ(nullptr, WindowClassRegistry::Instance().FileIcon())
      << "the resource icon is never kept as the file icon";

  window.reset();
  EXPECT_FALSE(WindowClassIsRegistered());
  EXPECT_NE(0, IconWidth(resource_icon)) << "the resource icon is never destroyed";
}

INSTANTIATE_TEST_SUITE_P(Plants, NoIconFileTest, testing::ValuesIn(kNoIconFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AttributeCase {
  const char* name;
  DWORD extra;
  bool loads;
};

void PrintTo(const AttributeCase& test_case, std::ostream* out) { *out << test_case.name; }

const AttributeCase kAttributeCases[] = {
    {"DirectoryIsNoIconFile", FILE_ATTRIBUTE_DIRECTORY, false},
    {"ReparsePointIsNoIconFile", FILE_ATTRIBUTE_REPARSE_POINT, false},
    {"ReadOnlyHiddenArchivedFileLoads", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
     true},
};

// A loadable icon file whose attributes come with extra bits.
class IconAttributeTest : public IconFileTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(IconAttributeTest, OnlyAPlainFileCountsAsTheIconFile) {
  PlantIconFile();

  UniqueIcon icon = LoadWindowIcon(AttributesWithExtraBits(GetParam().extra));

  EXPECT_EQ(GetParam().loads, static_cast<bool>(icon));
  UniqueIcon plain = LoadWindowIcon(AttributesWithExtraBits(0));
  ASSERT_TRUE(plain) << "the same file as a plain file loads";
  HICON plain_handle = plain.Get();
  plain.Reset();
  EXPECT_EQ(0, IconWidth(plain_handle)) << "the caller's icon goes with its owner";
}

INSTANTIATE_TEST_SUITE_P(Attributes, IconAttributeTest, testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the icon file is looked for, from the executable's path as the system reports it.
struct IconPathCase {
  const char* name;
  std::wstring module_path;  // empty: the path cannot be read
  std::wstring looked_up;    // empty: no file is looked for
};

void PrintTo(const IconPathCase& test_case, std::ostream* out) { *out << test_case.name; }

const std::wstring kIconFileBehindSeparator = L"data\\flutter_assets\\assets\\icon.ico";
const std::wstring kLongFolder(250, L'a');

const IconPathCase kIconPathCases[] = {
    {"Backslashes", L"C:\\apps\\quillmor.exe", L"C:\\apps\\" + kIconFileBehindSeparator},
    {"ForwardSlashes", L"C:/apps/quillmor.exe", L"C:/apps/" + kIconFileBehindSeparator},
    {"LastSeparatorIsASlash", L"C:\\apps\\bin/quillmor.exe", L"C:\\apps\\bin/" + kIconFileBehindSeparator},
    {"LastSeparatorIsABackslash", L"C:/apps/bin\\quillmor.exe", L"C:/apps/bin\\" + kIconFileBehindSeparator},
    {"DriveRoot", L"C:\\quillmor.exe", L"C:\\" + kIconFileBehindSeparator},
    // The system cuts a longer path to MAX_PATH - 1 characters; what is left still counts.
    {"PathCutShort", L"C:\\" + kLongFolder + L"\\" + std::wstring(40, L'b') + L"\\quillmor.exe",
     L"C:\\" + kLongFolder + L"\\" + kIconFileBehindSeparator},
    {"NoSeparator", L"quillmor.exe", L""},
    {"Unreadable", L"", L""},
};

// Answers as GetModuleFileNameW does for the executable with path |module_path|: the path
// and its length, or, cut to fit, size - 1 characters and size.
ModuleFileNameFunction ModuleAt(const std::wstring& module_path, std::vector<HMODULE>* asked) {
  return [module_path, asked](HMODULE module, wchar_t* path, DWORD size) -> DWORD {
    asked->push_back(module);
    if (module_path.empty() || size == 0) return 0;
    const size_t kept = std::min<size_t>(module_path.size(), size - 1);
    module_path.copy(path, kept);
    path[kept] = L'\0';
    return kept == module_path.size() ? static_cast<DWORD>(kept) : size;
  };
}

class IconPathTest : public testing::TestWithParam<IconPathCase> {};

TEST_P(IconPathTest, TheIconFileIsLookedForBehindTheExecutablesLastSeparator) {
  std::vector<HMODULE> modules_asked;
  std::vector<std::wstring> looked_up;
  const auto record_path = [&](const wchar_t* path) {
    looked_up.push_back(path);
    return INVALID_FILE_ATTRIBUTES;
  };

  UniqueIcon icon = LoadWindowIcon(record_path, ModuleAt(GetParam().module_path, &modules_asked));

  EXPECT_FALSE(icon);
  EXPECT_EQ(modules_asked, std::vector<HMODULE>{nullptr}) << "the executable's own path";
  if (GetParam().looked_up.empty()) {
    EXPECT_TRUE(looked_up.empty());
  } else {
    EXPECT_EQ(looked_up, std::vector<std::wstring>{GetParam().looked_up});
  }
}

INSTANTIATE_TEST_SUITE_P(ModulePaths, IconPathTest, testing::ValuesIn(kIconPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowClassName, IsTheSameBeforeDuringAndAfterRegistration) {
  const std::wstring expected = L"FLUTTER_RUNNER_WIN32_WINDOW";
  EXPECT_EQ(expected, WindowClassName());
  {
    RecordingWindow window;
    ASSERT_TRUE(window.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
    wchar_t class_name[64] = {};
    GetClassNameW(window.Handle(), class_name, 64);
    EXPECT_EQ(expected, class_name);
    EXPECT_EQ(expected, WindowClassName());
  }
  EXPECT_EQ(expected, WindowClassName());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == kChildCaseOption) {
    return std::string(argv[2]) == kWindowPastMainCase ? OpenWindowPastMain() : 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
