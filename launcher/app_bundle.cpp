/*
 * Derives the bundle's paths from one folder; a relative folder gives relative paths.
 */
#include "launcher/app_bundle.h"

AppBundle::AppBundle(const std::wstring& folder)
    : assets_path(folder + L"\\flutter_assets"),
      icu_data_path(folder + L"\\icudtl.dat"),
      aot_library_path(folder + L"\\app.so") {}
