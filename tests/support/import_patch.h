// Redirects one function that this executable imports from a DLL, for observing what
// statically linked code (the window base, the client wrapper) calls. Only calls made
// through this executable's import table are seen; the DLLs' own calls are not.
#ifndef TESTS_SUPPORT_IMPORT_PATCH_H_
#define TESTS_SUPPORT_IMPORT_PATCH_H_

#include <windows.h>

class ImportPatch {
 public:
  // Points the import of function from library (a DLL file name, any case) at
  // replacement until the object goes.
  ImportPatch(const char* library, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // False when this executable does not import the function.
  bool Ok() const { return slot != nullptr; }

  // The function that the import pointed at before.
  void* Original() const { return original; }

 private:
  void** slot = nullptr;
  void* original = nullptr;
};

#endif  // TESTS_SUPPORT_IMPORT_PATCH_H_
