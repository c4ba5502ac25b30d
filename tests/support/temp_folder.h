// Temporary folders for tests, and private copies of the built bundle laid out as a
// user's install, so a case can remove or replace files without touching the build.
#ifndef TESTS_SUPPORT_TEMP_FOLDER_H_
#define TESTS_SUPPORT_TEMP_FOLDER_H_

#include <string>

// The Windows form of a Linux path as Wine sees it: "Z:" followed by the path with
// backslashes ("/a/b" gives "Z:\a\b").
std::wstring WindowsPathFromLinux(const std::string& linux_path);

// The built bundle folder and the fixtures folder, as Windows paths.
std::wstring BuiltBundleFolder();
std::wstring FixturesFolder();

// The path of a fixture file by its file name.
std::wstring FixturePath(const std::wstring& file_name);

// A fresh, uniquely named folder under the user's temporary folder (GetTempPathW). It is
// deleted with everything in it when the object goes, so processes that use its files must
// have ended by then (declare the folder before the processes).
class TempFolder {
 public:
  // Creates the folder. Ok() tells whether that worked.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Ok() const { return !path.empty(); }

  // The folder's absolute Windows path, without a trailing backslash.
  const std::wstring& Path() const { return path; }

  // The absolute path of relative (a file or folder name, or a path with backslashes)
  // inside the folder; nothing needs to exist.
  std::wstring PathOf(const std::wstring& relative) const;

  // Writes content to relative, creating missing parent folders; replaces an existing
  // file. False on failure.
  bool WriteFile(const std::wstring& relative, const std::string& content) const;

  // Copies the file source (an absolute path) to relative, creating missing parent folders
  // and replacing an existing file. False on failure.
  bool CopyFileIn(const std::wstring& source, const std::wstring& relative) const;

  // Deletes the file or the whole folder at relative. True when nothing is left there
  // (also when there was nothing).
  bool Remove(const std::wstring& relative) const;

 protected:
  std::wstring path;  // empty when the folder could not be made
};

// A complete private copy of the built bundle (QUILLMOR_TEST_BUNDLE_DIR, unless another is
// named): the executable, the core library, flutter_windows.dll, the plugins and the data folder.
class TempBundle : public TempFolder {
 public:
  // Copies the whole bundle. Ok() is false unless every file was copied.
  TempBundle();
  // Copies the bundle in source_folder (an absolute Windows path), another build's say.
  explicit TempBundle(const std::wstring& source_folder);

  // The copy's executable, quillmor.exe.
  std::wstring Executable() const { return PathOf(L"quillmor.exe"); }

  // Puts the fixture file fixture_name (from QUILLMOR_TEST_FIXTURES_DIR) in place of the
  // core library libquillmor.dll. False on failure.
  bool ReplaceCore(const std::wstring& fixture_name) const;
};

#endif  // TESTS_SUPPORT_TEMP_FOLDER_H_
