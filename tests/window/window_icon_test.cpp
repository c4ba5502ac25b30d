// The class icon from the file beside the test executable, or the resource icon 101.
// The cases plant files at that one path, so they run one at a time.
#include "window/window_class.h"

#include <gtest/gtest.h>

#include <string>
#include <memory>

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

  // Once the class is gone the file is read afresh.
  DeleteFileW(kIconPath.c_str());
  RecordingWindow next;
  ASSERT_TRUE(next.Open(TestWindowTitle(), kTestOrigin, kTestSize, true));
  EXPECT_EQ(ResourceIcon(), ClassIcon(next.Handle()));
}

struct PlantCase {
  const char* name;
  void (*plant)();
};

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
