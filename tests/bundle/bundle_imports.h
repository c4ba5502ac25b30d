// Whether a folder of binaries starts on Windows: every function that a binary imports
// at load time must be exported by the DLL it names. Windows refuses to start a process
// with an unresolved import; Wine starts it anyway, with a stub that aborts when called.
#ifndef TESTS_BUNDLE_BUNDLE_IMPORTS_H_
#define TESTS_BUNDLE_BUNDLE_IMPORTS_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/bundle/pe_tables.h"

// The tables of every .exe and .dll directly in |folder|, by lower-case file name; a file
// that is no PE image is listed in *unreadable with the reason.
std::map<std::string, PeTables> ReadFolderTables(const std::wstring& folder, std::vector<std::string>* unreadable);

// One line for each import that would not resolve, naming the binary, the DLL and the
// function: one from a DLL of |binaries| that this DLL does not export, or one from a DLL
// that is neither among |binaries| nor in the system folder. Empty when all resolve.
std::vector<std::string> UnresolvedImports(const std::map<std::string, PeTables>& binaries);

// The DLLs that a binary with |tables| is bound to at load time, by lower-case file name.
std::set<std::string> LoadTimeLibrariesOf(const PeTables& tables);

// What the executable is bound to at load time, since every launch calls it: kernel32,
// msvcrt, shell32 and user32. The UI's libraries come on first use.
extern const std::set<std::string> kExecutableLoadTimeLibraries;

#endif  // TESTS_BUNDLE_BUNDLE_IMPORTS_H_
