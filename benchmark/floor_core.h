// What every launch does first, the floors of a launch as well: it goes to the core library.
#ifndef BENCHMARK_FLOOR_CORE_H_
#define BENCHMARK_FLOOR_CORE_H_

#include <string>

// Loads libquillmor.dll from the program's own folder or the system folder, as quillmor.exe
// does, and asks it what quillmor.exe asks of every launch that it does not take: the
// launch's strings (given back at once), whether installation is disabled, and the
// application's name. Returns that name ("TessmarnRemote" when the core names none); empty
// when the library is missing, lacks a function, or takes the launch.
std::wstring GoThroughCore();

#endif  // BENCHMARK_FLOOR_CORE_H_
