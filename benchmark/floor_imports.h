// Binds a floor program at load time to the same libraries as quillmor.exe, so that the
// loader does the same work for it, without running any of their code.
#ifndef BENCHMARK_FLOOR_IMPORTS_H_
#define BENCHMARK_FLOOR_IMPORTS_H_

// Calls one export of each library the executable imports when `really` is true; the floors
// pass a value the compiler cannot know and that is always false.
void ReferenceProductImports(bool really);

// Always false, but opaque to the optimiser.
bool NeverTrue();

#endif  // BENCHMARK_FLOOR_IMPORTS_H_
