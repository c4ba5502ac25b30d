/*
 * Walks the import table of the running executable in memory to find the address slot of a named
 * function, then swaps the pointer in it. The slot and its old value are kept so that the
 * destructor can put it back.
 */
#include "tests/support/import_patch.h"

#include <cstring>

namespace {

void** FindImportSlot(const char* library_name, const char* function_name) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), library_name) != 0) continue;
    // The loader overwrites FirstThunk with addresses, so names come from OriginalFirstThunk where
    // there is one. Both arrays run in parallel: entry n names the function in slot n.
    DWORD names_rva = library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk : library->FirstThunk;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + names_rva);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(name->Name), function_name) == 0) {
        return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
  }
  return nullptr;
}

void WriteSlot(void** slot, void* value) {
  DWORD old_protection = 0;
  // The import table may be mapped read-only, so the page is made writable just for the store.
  VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old_protection);
  *slot = value;
  VirtualProtect(slot, sizeof(void*), old_protection, &old_protection);
}

}  // namespace

ImportPatch::ImportPatch(const char* library, const char* function, void* replacement) {
  slot = FindImportSlot(library, function);
  if (slot == nullptr) return;
  original = *slot;
  WriteSlot(slot, replacement);
}

ImportPatch::~ImportPatch() {
  if (slot != nullptr) WriteSlot(slot, original);
}
