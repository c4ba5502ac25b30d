// The floor of every launch that ends without a window: a program bound to the same
// libraries as quillmor.exe that returns at once. It initialises nothing: the product
// initialises COM only for a window that it opens, and these launches open none.
#include <windows.h>

#include "benchmark/floor_imports.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  ReferenceProductImports(NeverTrue());
  return 0;
}
