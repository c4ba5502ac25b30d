// The Flutter application bundle that the engine runs: where its assets, ICU data and
// compiled UI lie, which entrypoint to start and with which arguments.
#ifndef LAUNCHER_APP_BUNDLE_H_
#define LAUNCHER_APP_BUNDLE_H_

#include <string>
#include <vector>

struct AppBundle {
  // The three paths are the folder with a fixed suffix each; the folder is used as given
  // and no file is touched. A relative folder is resolved by the embedding against the
  // executable's folder.
  explicit AppBundle(const std::wstring& folder)
      : assets_path(folder + L"\\flutter_assets"),
        icu_data_path(folder + L"\\icudtl.dat"),
        aot_library_path(folder + L"\\app.so") {}

  std::wstring assets_path;
  std::wstring icu_data_path;
  std::wstring aot_library_path;
  std::string entrypoint_name;  // empty: the UI's default entrypoint
  std::vector<std::string> entrypoint_arguments;
};

#endif  // LAUNCHER_APP_BUNDLE_H_
