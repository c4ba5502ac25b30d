// What the driver needs to know of the window floor: how to find its window and which
// report line stands for its first frame.
#ifndef BENCHMARK_FLOOR_WINDOW_H_
#define BENCHMARK_FLOOR_WINDOW_H_

constexpr wchar_t kFloorWindowClass[] = L"QUILLMOR_BENCH_FLOOR_WINDOW";
constexpr wchar_t kFloorWindowTitle[] = L"Quillmor bench floor";
// Written once the window exists and before it is shown or painted, where the UI writes
// "engine N first-frame".
constexpr char kFloorFrameLine[] = "floor first-frame";

#endif  // BENCHMARK_FLOOR_WINDOW_H_
