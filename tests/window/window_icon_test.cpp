// The class icon from the file beside the test executable, or the resource icon 101.
// The cases plant files at that one path, so they run one at a time.
#include "window/window_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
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

DWORD WINAPI AttributesWithReparsePoint(LPCWSTR path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes == INVALID_FILE_ATTRIBUTES ? attributes
                                               : attributes | FILE_ATTRIBUTE_REPARSE_POINT;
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
  static void PlantDirectory() { ASSERT_TRUE(CreateDirectoryW(kIconPath.c_str(), nullptr)); }
  static void PlantNonIcon() {
    HANDLE file = CreateFileW(kIconPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "not an icon", 11, &written, nullptr);
    CloseHandle(file);
  }
};

TEST_F(IconFileTest, LoadableFileIsTheClassIconAtDefaultSizeAndGoesWithTheClass) {
  PlantIconFile();
  auto window = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(window->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  HICON file_icon = ClassIcon(window->Handle());
  ASSERT_NE(nullptr, file_icon);
  EXPECT_NE(ResourceIcon(), file_icon);
  EXPECT_EQ(file_icon, LoadWindowIcon()) << "loaded once and kept";
  // The file holds a 16 x 16 image; the class gets it at the system's icon size.
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), IconWidth(file_icon));

  window.reset();
  EXPECT_EQ(0, IconWidth(file_icon)) << "destroyed with the class";

  // Once the class is gone the file is read afresh.
  DeleteFileW(kIconPath.c_str());
  RecordingWindow next;
  ASSERT_TRUE(next.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_EQ(ResourceIcon(), ClassIcon(next.Handle()));
}

TEST_F(IconFileTest, WithoutAPlainLoadableFileTheResourceIconIsUsedAndKept) {
  struct Case {
    const char* name;
    void (*plant)();
  };
  const std::vector<Case> cases = {
      {"no file", [] {}},
      {"a directory", &PlantDirectory},
      {"a file that is no icon", &PlantNonIcon},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RemoveTree(kIconPath);
    DeleteFileW(kIconPath.c_str());
    test.plant();
    auto window = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(window->Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
    HICON resource_icon = ResourceIcon();
    ASSERT_NE(nullptr, resource_icon);
    EXPECT_EQ(resource_icon, ClassIcon(window->Handle()));
    EXPECT_EQ(nullptr, LoadWindowIcon()) << "the resource icon is never kept as the file icon";

    window.reset();
    EXPECT_FALSE(WindowClassIsRegistered());
    EXPECT_NE(0, IconWidth(resource_icon)) << "the resource icon is never destroyed";
  }
}

TEST_F(IconFileTest, ReparsePointAtTheIconPathCountsAsNoFile) {
  // Wine reports a symbolic link as a plain file, so the attribute is supplied here.
  PlantIconFile();
  EXPECT_EQ(nullptr, LoadWindowIcon(&AttributesWithReparsePoint));
  HICON file_icon = LoadWindowIcon(&GetFileAttributesW);
  EXPECT_NE(nullptr, file_icon) << "the same file as a plain file loads";
  ReleaseWindowIcon();
  EXPECT_EQ(0, IconWidth(file_icon));
}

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
