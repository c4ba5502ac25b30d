// The import and export tables of a PE file (an executable or a DLL), read from the file
// itself, without loading it.
#ifndef TESTS_BUNDLE_PE_TABLES_H_
#define TESTS_BUNDLE_PE_TABLES_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One function that a binary imports at load time.
struct PeImport {
  std::string library;   // as the import table names it, for example "KERNEL32.dll"
  std::string function;  // empty for an import by ordinal
  uint16_t ordinal = 0;  // for an import by ordinal
};

struct PeTables {
  std::vector<PeImport> imports;
  std::set<std::string> exported_names;
  std::set<uint16_t> exported_ordinals;
};

// Reads the tables of the file at |path|. False, with *error saying why, when the file
// cannot be read or is no well-formed PE image.
bool ReadPeTables(const std::wstring& path, PeTables* tables, std::string* error);

#endif  // TESTS_BUNDLE_PE_TABLES_H_
