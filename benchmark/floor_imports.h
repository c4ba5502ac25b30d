// Binds a floor program at load time to every library that quillmor.exe's window path loads
// (the embedding, the eleven plugins, user32, shell32 and ole32), so that the loader does the
// same work for it, without running any of their code.
#ifndef BENCHMARK_FLOOR_IMPORTS_H_
#define BENCHMARK_FLOOR_IMPORTS_H_

// Calls one export of each of those libraries when `really` is true; the floors
// pass a value the compiler cannot know and that is always false.
void ReferenceProductImports(bool really);

// Always false, but opaque to the optimiser.
bool NeverTrue();

#endif  // BENCHMARK_FLOOR_IMPORTS_H_
