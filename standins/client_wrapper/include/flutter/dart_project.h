// The Flutter application that an engine runs: where its assets, ICU data and compiled
// UI lie, which entrypoint to start and with which arguments.
#ifndef FLUTTER_CLIENT_WRAPPER_DART_PROJECT_H_
#define FLUTTER_CLIENT_WRAPPER_DART_PROJECT_H_

#include <string>
#include <utility>
#include <vector>

namespace flutter {

class DartProject {
 public:
  // The bundle in |path|: path\flutter_assets, path\icudtl.dat and path\app.so. A
  // relative path is resolved by the engine against the executable's folder.
  explicit DartProject(const std::wstring& path)
      : assets_path_(path + L"\\flutter_assets"),
        icu_data_path_(path + L"\\icudtl.dat"),
        aot_library_path_(path + L"\\app.so") {}

  // A bundle whose three pieces lie where given.
  DartProject(const std::wstring& assets_path,
              const std::wstring& icu_data_path,
              const std::wstring& aot_library_path)
      : assets_path_(assets_path), icu_data_path_(icu_data_path), aot_library_path_(aot_library_path) {}

  ~DartProject() = default;

  // The entrypoint to start; an empty name is ignored and the UI's default one runs.
  void set_dart_entrypoint(const std::string& entrypoint) {
    if (entrypoint.empty()) return;
    dart_entrypoint_ = entrypoint;
  }

  // The entrypoint to start; empty for the default.
  const std::string& dart_entrypoint() const { return dart_entrypoint_; }

  // The arguments the entrypoint receives, replacing any earlier ones.
  void set_dart_entrypoint_arguments(std::vector<std::string> arguments) {
    dart_entrypoint_arguments_ = std::move(arguments);
  }

  const std::vector<std::string>& dart_entrypoint_arguments() const { return dart_entrypoint_arguments_; }

 private:
  // The engine and the view controller read the paths; nothing else needs to.
  friend class FlutterEngine;
  friend class FlutterViewController;

  const std::wstring& assets_path() const { return assets_path_; }
  const std::wstring& icu_data_path() const { return icu_data_path_; }
  const std::wstring& aot_library_path() const { return aot_library_path_; }

  std::wstring assets_path_;
  std::wstring icu_data_path_;
  std::wstring aot_library_path_;
  std::string dart_entrypoint_;
  std::vector<std::string> dart_entrypoint_arguments_;
};

}  // namespace flutter

#endif  // FLUTTER_CLIENT_WRAPPER_DART_PROJECT_H_
