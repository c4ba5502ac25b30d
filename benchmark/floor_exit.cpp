// The full floor of every launch that ends without a window: a program bound at load time to
// every library that quillmor.exe's window path loads, as quillmor.exe was before it bound
// them on first use, that returns at once. It initialises nothing: the product initialises
// COM only for a window that it opens, and these launches open none.
#include <windows.h>

#include "benchmark/floor_imports.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  ReferenceProductImports(NeverTrue());
  return 0;
}
