// Reads the resources back from the built executable, as the system and the window code
// find them.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/text_files.h"
#include "win32/owned_handles.h"

namespace {

// Works out to (1 << 10) | 9 = 0x0409, the language that the version block's translation must also
// name.
const WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    executable = BuiltBundleFolder() + L"\\quillmor.exe";
    // Opened as data, the executable's entry point does not run and its imports are not resolved,
    // yet the resource functions accept the handle.
    loaded_module.Reset(LoadLibraryExW(executable.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(loaded_module) << "cannot open " << WideToUtf8Text(executable);
  }

  // The bytes of the resource in US English; empty if there is none.
  std::vector<uint8_t> Resource(const wchar_t* type, WORD id) const {
    HRSRC found = FindResourceExW(loaded_module.Get(), type, MAKEINTRESOURCEW(id), kUsEnglish);
    if (found == nullptr) return {};
    // The loaded resource is a view into the mapped module that needs no freeing; the bytes are
    // copied so that the result does not depend on the module staying open.
    HGLOBAL loaded = LoadResource(loaded_module.Get(), found);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(loaded));
    return bytes == nullptr ? std::vector<uint8_t>{}
                            : std::vector<uint8_t>(bytes, bytes + SizeofResource(loaded_module.Get(), found));
  }

  // Kept beside the module because the version functions take a path, not a module handle.
  std::wstring executable;
  UniqueModule loaded_module;
};

// The vector's address travels through the LONG_PTR parameter. Returning TRUE continues the
// enumeration, so a second language would be collected and fail the test.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
  reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
  return TRUE;
}

struct LanguageCase {
  const char* name;
  const wchar_t* type;
  WORD id;
};

void PrintTo(const LanguageCase& test_case, std::ostream* out) { *out << test_case.name; }

const LanguageCase kLanguageCases[] = {
    {"Manifest", RT_MANIFEST, 1},
    {"IconGroup", RT_GROUP_ICON, 101},
    {"IconImage", RT_ICON, 1},
    {"VersionBlock", RT_VERSION, 1},
};

class ResourceLanguageTest : public ResourcesTest, public ::testing::WithParamInterface<LanguageCase> {};

// A lookup in US English falls back to a neutral resource, so only the list of languages
// shows which one the resource really has.
TEST_P(ResourceLanguageTest, IsInUsEnglishOnly) {
  std::vector<WORD> languages;
  // The return value need not be checked: if the resource is missing, the vector stays empty and
  // the match below fails.
  EnumResourceLanguagesW(loaded_module.Get(), GetParam().type, MAKEINTRESOURCEW(GetParam().id), &CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_THAT(languages, ::testing::ElementsAre(kUsEnglish));
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceLanguageTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, ManifestRunsAsInvokerPerMonitorV2OnTheFourSystemsInOrder) {
  std::vector<uint8_t> bytes = Resource(RT_MANIFEST, 1);
  ASSERT_FALSE(bytes.empty());
  std::string manifest(bytes.begin(), bytes.end());
  EXPECT_THAT(manifest, ::testing::HasSubstr(
                            "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"));
  EXPECT_TRUE(std::regex_search(
      manifest, std::regex("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                           "WindowsSettings\">PerMonitorV2</dpiAwareness>")));
  const char* const systems_in_order[] = {
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and later
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
  };
  // Each id must start after the one before it. The search result is checked against npos first,
  // since npos is the largest size_t and would otherwise pass as being in order.
  size_t previous = 0;
  for (const char* system : systems_in_order) {
    size_t at = manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>");
    ASSERT_NE(at, std::string::npos) << system;
    EXPECT_GT(at, previous) << system << " out of order";
    previous = at;
  }
}

#pragma pack(push, 2)
// Two-byte packing makes these structures match the stored bytes: 6 for the header and 14 for an
// entry. With default alignment the entry would be padded to 16 and the size check below would
// fail.
struct IconGroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colour_count;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes_in_resource;
  WORD id;
};
#pragma pack(pop)

TEST_F(ResourcesTest, IconGroupHoldsOne48By48ImageOf32Bits) {
  std::vector<uint8_t> group = Resource(RT_GROUP_ICON, 101);
  // Exactly 6 + 14 = 20 bytes leaves room for one entry only, and guarantees that both copies
  // below stay inside the buffer.
  ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + sizeof(IconGroupEntry));
  IconGroupHeader header;
  IconGroupEntry entry;
  std::memcpy(&header, group.data(), sizeof(header));
  std::memcpy(&entry, group.data() + sizeof(header), sizeof(entry));
  EXPECT_EQ(header.type, 1);
  EXPECT_EQ(header.count, 1);
  EXPECT_EQ(entry.width, 48);
  EXPECT_EQ(entry.height, 48);
  EXPECT_EQ(entry.planes, 1);
  EXPECT_EQ(entry.bit_count, 32);
  EXPECT_EQ(entry.id, 1);

  // The entry names its image by resource id, so this follows the same link that a lookup through
  // the group takes.
  std::vector<uint8_t> image = Resource(RT_ICON, entry.id);
  ASSERT_EQ(image.size(), entry.bytes_in_resource);
  // What the system makes of the image, not what its header claims.
  UniqueIcon icon(CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE,
                                           0x00030000, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
  BITMAP colour{};
  // GetIconInfo hands over bitmaps that the caller must delete, separately from the icon, so the
  // colour bitmap is measured first. Without a colour bitmap the structure stays zero and the size
  // checks fail.
  GetObjectW(info.hbmColor, sizeof(colour), &colour);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(colour.bmWidth, 48);
  EXPECT_EQ(colour.bmHeight, 48);
  EXPECT_EQ(colour.bmBitsPixel, 32);
}

// One node of a version block: its key, its text value if it has one, its children.
struct VersionNode {
  std::wstring key;
  std::wstring text;
  std::vector<VersionNode> children;
};

// Rounds up to a multiple of four: 38 becomes 40, while 40 stays 40.
size_t AlignToFour(size_t offset) { return (offset + 3) & ~size_t{3}; }

// Reads the node at offset and, recursively, its children. A node is three words (length, value
// length, type), a zero-terminated key, the value and the children, with padding to four bytes
// between these parts. Offsets count from the start of block, which the padding relies on, and
// *end receives the offset just past the node. The block must be well formed, because the stored
// lengths are followed as they are.
VersionNode ParseVersionNode(const uint8_t* block, size_t offset, size_t* end) {
  WORD length, value_length, type;
  std::memcpy(&length, block + offset, 2);
  std::memcpy(&value_length, block + offset + 2, 2);
  std::memcpy(&type, block + offset + 4, 2);
  VersionNode node;
  size_t at = offset + 6;
  // The condition reads a unit, steps over it and only then tests it, so the loop ends with at
  // already past the terminator. For the key "VS_VERSION_INFO" at offset 0, that is 6 + 16 * 2 =
  // 38, which is then padded to 40.
  for (wchar_t unit; std::memcpy(&unit, block + at, 2), at += 2, unit != L'\0';) {
    node.key.push_back(unit);
  }
  at = AlignToFour(at);
  // Text values give their length in UTF-16 units, binary ones in bytes. "1.5.0+68" with its
  // terminator counts 9 units, hence 18 bytes.
  size_t value_bytes = type == 1 ? value_length * 2u : value_length;
  if (type == 1 && value_length > 0) {
    node.text.resize(value_length);
    std::memcpy(node.text.data(), block + at, value_bytes);
    while (!node.text.empty() && node.text.back() == L'\0') node.text.pop_back();
  }
  at = AlignToFour(at + value_bytes);
  *end = offset + length;
  // A child's length leaves out the padding after it, so its end is aligned before the next child
  // is read. A leaf starts this loop at or beyond *end and gets no children.
  while (at < *end) {
    size_t child_end = 0;
    node.children.push_back(ParseVersionNode(block, at, &child_end));
    at = AlignToFour(child_end);
  }
  return node;
}

TEST_F(ResourcesTest, VersionBlockCarriesFixedInfoStringTableAndTranslation) {
  ASSERT_FALSE(Resource(RT_VERSION, 1).empty()) << "no version block in US English";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(executable.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(executable.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  // The returned pointer leads into block, which must therefore outlive its use.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000044u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000044u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, 4u);
  EXPECT_EQ(fixed->dwFileType, 1u);
  EXPECT_EQ(fixed->dwFileSubtype, 0u);

  WORD* translation = nullptr;
  UINT translation_size = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &translation_size));
  // Four bytes are exactly one pair of language and code page. 0x0409 and 1252, which is 0x04e4,
  // form the string table's key "040904e4".
  ASSERT_EQ(translation_size, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);

  size_t end = 0;
  // VerQueryValueW only answers for names it is given; walking the tree shows every key that is
  // present, and in what order.
  VersionNode root = ParseVersionNode(block.data(), 0, &end);
  const VersionNode* table = nullptr;
  for (const VersionNode& child : root.children) {
    // A second string table would leave table null and fail the assertion below. The pointer leads
    // into root, so root must stay alive and unchanged.
    if (child.key == L"StringFileInfo" && child.children.size() == 1) table = &child.children[0];
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->key, L"040904e4");
  std::vector<std::string> keys, values;
  for (const VersionNode& entry : table->children) {
    keys.push_back(WideToUtf8Text(entry.key));
    values.push_back(WideToUtf8Text(entry.text));
  }
  EXPECT_THAT(keys, ::testing::ElementsAre("CompanyName", "FileDescription", "FileVersion",
                                           "InternalName", "LegalCopyright", "OriginalFilename",
                                           "ProductName", "ProductVersion"));
  // The key check above does not stop the test, so this one guards the fixed indices below. They
  // follow the key order: 2 is FileVersion, 5 OriginalFilename, 6 ProductName and 7
  // ProductVersion.
  ASSERT_EQ(values.size(), 8u);
  EXPECT_EQ(values[2], "1.5.0+68");
  EXPECT_EQ(values[5], "quillmor.exe");
  EXPECT_EQ(values[6], "TessmarnRemote");
  EXPECT_EQ(values[7], "1.5.0+68");
  for (const std::string& value : values) EXPECT_FALSE(value.empty());
}

}  // namespace
