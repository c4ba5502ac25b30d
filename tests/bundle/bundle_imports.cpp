/*
 * Checks the load-time imports of a set of PE binaries against each other's exports and the system
 * folder. ReadFolderTables parses a folder's executables and DLLs into a map, and
 * UnresolvedImports walks that map, using the same entries both as importers and as providers.
 * Library names are compared in lower case, because import tables spell them freely, while
 * function names keep their case. The answer for system libraries depends on the machine that runs
 * the check.
 */
#include "tests/bundle/bundle_imports.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "tests/support/text_files.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool HasBinaryExtension(const std::string& name) {
  auto ends_with = [&](const std::string& suffix) {
    // The strict size comparison leaves out a file called just ".dll"; |name| must be in lower
    // case already.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  return ends_with(".exe") || ends_with(".dll");
}

bool IsSystemLibrary(const std::string& library) {
  wchar_t system_folder[MAX_PATH] = L"";
  UINT length = GetSystemDirectoryW(system_folder, MAX_PATH);
  // A return of MAX_PATH or more is the size the buffer would have needed, not the length of a
  // path written to it.
  if (length == 0 || length >= MAX_PATH) return false;
  std::wstring path = std::wstring(system_folder) + L"\\" + Utf8ToWide(library);
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Describe(const PeImport& import) {
  return import.function.empty() ? "ordinal " + std::to_string(import.ordinal) : import.function;
}

}  // namespace

const std::set<std::string> kExecutableLoadTimeLibraries = {"kernel32.dll", "msvcrt.dll", "shell32.dll",
                                                            "user32.dll"};

std::set<std::string> LoadTimeLibrariesOf(const PeTables& tables) {
  std::set<std::string> libraries;
  for (const PeImport& import : tables.imports) libraries.insert(Lower(import.library));
  return libraries;
}

std::map<std::string, PeTables> ReadFolderTables(const std::wstring& folder, std::vector<std::string>* unreadable) {
  std::map<std::string, PeTables> binaries;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return binaries;
  do {
    // In a do-while, continue jumps to the FindNextFileW condition, so a skipped entry still
    // advances the search.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name = Lower(WideToUtf8Text(found.cFileName));
    if (!HasBinaryExtension(name)) continue;
    PeTables tables;
    std::string error;
    if (ReadPeTables(folder + L"\\" + found.cFileName, &tables, &error)) {
      binaries.emplace(name, std::move(tables));
    } else {
      unreadable->push_back(name + ": " + error);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return binaries;
}

std::vector<std::string> UnresolvedImports(const std::map<std::string, PeTables>& binaries) {
  std::vector<std::string> unresolved;
  for (const auto& [binary, tables] : binaries) {
    for (const PeImport& import : tables.imports) {
      auto provider = binaries.find(Lower(import.library));
      if (provider == binaries.end()) {
        // The system folder counts only for a DLL that the map lacks, and there the file's
        // presence is enough: its exports are not read.
        if (!IsSystemLibrary(import.library)) {
          unresolved.push_back(binary + " imports " + Describe(import) + " from " + import.library +
                               ", which is neither in the folder nor a system library");
        }
        continue;
      }
      // An empty function selects the ordinal check: for ordinal 7, the provider must list 7 in
      // exported_ordinals. Otherwise the name must match exactly, case included.
      bool exported = import.function.empty() ? provider->second.exported_ordinals.count(import.ordinal) != 0
                                              : provider->second.exported_names.count(import.function) != 0;
      if (!exported) {
        unresolved.push_back(binary + " imports " + Describe(import) + " from " + import.library +
                             ", which does not export it");
      }
    }
  }
  return unresolved;
}
