// Fifty conversions of a small model in a row in the real Win32 window, as
// a user clicking Convert again and again sees them: per run, the time from
// the click until its handling returns (the file saved, the log in the
// memo), from the click to the window idle again (the memo repainted), and
// the process's CPU time. Prints the first and
// last runs, the medians of the first and last five, and their ratios.
//
// Usage (with a display; bench/run-window-bench runs it under Wine and Xvfb):
//   window_runs_bench [runs]
#include "support/model_builder.h"
#include "ui/form_layout.h"
#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TRun {
  double toFile, toIdle, cpu; // seconds
};

// 30 triangles over 20 vertices in two materials: the log gets 15 lines a run.
std::string SmallModel() {
  std::vector<vk0::TPackedVertex> vertices(20);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const auto code = static_cast<std::uint16_t>(i * 3000);
    vertices[i] = {code, static_cast<std::uint16_t>(code + 7), static_cast<std::uint16_t>(code + 11), code, code, 0, 0};
  }
  std::vector<std::uint16_t> indices;
  for (std::uint16_t t = 0; t < 30; ++t)
    for (std::uint16_t corner = 0; corner < 3; ++corner)
      indices.push_back(static_cast<std::uint16_t>((t + corner) % 20));
  return vk0::test::ModelFileBuilder()
      .Scale(0.5f, 0.25f, 2.0f)
      .Material("hull.dds", {0, 0, 20, 0, 0})
      .Material("deck.dds", {0, 20, 10, 0, 0})
      .Indices(indices)
      .Vertices(vertices)
      .Build();
}

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

// Handles what is queued, paints included, until nothing is left.
void HandleUntilIdle() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Report(const char* what, const std::vector<TRun>& runs, double TRun::*field) {
  std::vector<double> first, last;
  for (std::size_t i = 0; i < 5; ++i) {
    first.push_back(runs[i].*field);
    last.push_back(runs[runs.size() - 5 + i].*field);
  }
  const double firstRun = runs.front().*field, lastRun = runs.back().*field;
  std::printf(
      "%-14s first %8.2f ms  last %8.2f ms  (x%.2f)   median of first 5 %8.2f ms  of last 5 %8.2f ms  (x%.2f)\n", what,
      firstRun * 1e3, lastRun * 1e3, lastRun / firstRun, MedianOf(first) * 1e3, MedianOf(last) * 1e3,
      MedianOf(last) / MedianOf(first));
}

} // namespace

int main(int argc, char* argv[]) {
  const int runCount = std::max(argc > 1 ? std::atoi(argv[1]) : 50, 10);
  vk0::test::TempDir folder;
  const std::string source = folder.File("ship.vk0"), target = folder.File("ship.obj");
  vk0::test::WriteBytes(source, SmallModel());

  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  vk0::ui::TApplicationWindow application(instance, nullptr);
  vk0::ui::TWin32MainWindow window(instance, nullptr, application);
  if (application.Handle() == nullptr || window.Handle() == nullptr) {
    std::fputs("no window: is there a display?\n", stderr);
    return 1;
  }
  application.Show();
  window.Show();
  HandleUntilIdle();
  window.SetControlText(vk0::ui::TControlId::Edit1, source);
  window.SetControlText(vk0::ui::TControlId::Edit2, target);

  // The first tab stop is the source box, the second the Convert button.
  const HWND edit1 = ::GetNextDlgTabItem(window.Handle(), nullptr, FALSE);
  const HWND convert = ::GetNextDlgTabItem(window.Handle(), edit1, FALSE);
  const WPARAM click = MAKEWPARAM(::GetDlgCtrlID(convert), BN_CLICKED);

  std::vector<TRun> runs;
  for (int run = 0; run < runCount; ++run) {
    std::filesystem::remove(target);
    const double cpuBefore = CpuSeconds();
    const auto clicked = Clock::now();
    ::SendMessageA(window.Handle(), WM_COMMAND, click, reinterpret_cast<LPARAM>(convert));
    const auto saved = Clock::now();
    HandleUntilIdle();
    const auto idle = Clock::now();
    if (!std::filesystem::exists(target)) {
      std::fprintf(stderr, "run %d saved no file\n", run + 1);
      return 1;
    }
    runs.push_back({Seconds(saved - clicked), Seconds(idle - clicked), CpuSeconds() - cpuBefore});
  }

  const std::string log = window.ControlText(vk0::ui::TControlId::InfoList);
  std::printf("%d conversions of a 30-triangle model; the log grew to %zu lines\n", runCount,
              static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')));
  Report("click to file", runs, &TRun::toFile);
  Report("click to idle", runs, &TRun::toIdle);
  Report("CPU time", runs, &TRun::cpu);
  return 0;
}
