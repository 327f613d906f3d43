// Prints how long the office exports take from the click to the finished spreadsheet and to the
// saved Word document, for 30 and 1,000 protocol rows, with a freshly started office and with one
// already running. Runs the program's own LibreOffice module; the office shows its windows, so
// run it on a display (bench/office_figures.sh uses Xvfb). Then the document export's steps one by
// one, for 1,000 rows with a running office: where its time goes.
//   office_export_figures <template.doc> <output folder> <profile folder>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "office/document_export.h"
#include "office/spreadsheet_export.h"
#include "protocol_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

bz::ProtocolRows Protocol(int runs) {
  bz::ProtocolRows rows = {
      {"Nr.", "Name", "Vorname", "Jahrgang", "Res 1", "Res 2", "Km/h", "Zeit", "Platz"}};
  for (auto& row : bz::bench::ProtocolRows(runs, true)) rows.push_back(row);
  return rows;
}

void EndOffice(int (*last_started)()) {
  const pid_t session = last_started();
  if (session <= 0) return;
  kill(-session, SIGTERM);
  for (int i = 0; i < 200 && kill(-session, 0) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-session, SIGKILL);
}

// The document export's calls (as ExportToDocument makes them in show mode), each timed.
bool PrintDocumentSteps(bz::AutomationProvider& office, const std::string& template_path,
                        const std::string& file, const bz::ProtocolRows& rows) {
  try {
    std::shared_ptr<bz::AutomationObject> word = office.CreateObject("Word.Basic");
    const auto step = [](const char* name, const std::function<void()>& call) {
      const auto start = Clock::now();
      call();
      std::printf("  %-12s %6.0f ms\n", name, Ms(Clock::now() - start));
    };
    step("AppMaximize", [&] { word->Call("AppMaximize"); });
    step("FileOpen", [&] { word->Call("FileOpen", {template_path}); });
    step("Insert", [&] { word->Call("Insert", {bz::DocumentText("Messlauf", rows)}); });
    step("LineUp", [&] { word->Call("LineUp", {static_cast<int32_t>(rows.size()), 1}); });
    step("TextToTable", [&] {
      word->Call("TextToTable", {}, {{"ConvertFrom", int32_t{1}}, {"NumColumns", int32_t{9}}});
    });
    step("FileSaveAs", [&] { word->Call("FileSaveAs", {file}); });
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "document steps: %s\n", e.what());
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <template.doc> <output folder> <profile folder>\n", argv[0]);
    return 2;
  }
  void* module = dlopen(BZ_OFFICE_BACKEND_PATH, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto create =
      reinterpret_cast<bz::AutomationProvider* (*)()>(dlsym(module, "BzCreateOfficeAutomation"));
  auto last_started = reinterpret_cast<int (*)()>(dlsym(module, "BzLastStartedOffice"));
  if (create == nullptr || last_started == nullptr) return 1;
  bz::AutomationProvider& office = *create();
  const std::string folder = argv[2];
  setenv("BZ_OFFICE_PROFILE", argv[3], 1);

  int pipe_number = 0;
  const auto new_pipe = [&] {
    const std::string pipe =
        "bz-figures-" + std::to_string(getpid()) + "-" + std::to_string(++pipe_number);
    setenv("BZ_OFFICE_PIPE", pipe.c_str(), 1);
  };
  // A first start makes the profile; it is not counted.
  new_pipe();
  bz::ExportToSpreadsheet(office, Protocol(1));
  EndOffice(last_started);

  std::printf("%-12s %6s %14s %16s\n", "export", "rows", "fresh office", "running office");
  for (const char* kind : {"spreadsheet", "document"}) {
    for (const int runs : {30, 1000}) {
      const bz::ProtocolRows rows = Protocol(runs);
      double ms[2] = {0, 0};
      new_pipe();
      for (int pass = 0; pass < 2; ++pass) {
        const auto click = Clock::now();
        // What the UI thread does: copy the rows; the rest runs beside it.
        const bz::ProtocolRows copy = rows;
        bool done = false;
        if (std::string(kind) == "spreadsheet") {
          done = bz::ExportToSpreadsheet(office, copy);
        } else {
          const std::string file =
              folder + "/figures-" + std::to_string(runs) + "-" + std::to_string(pass) + ".doc";
          done = bz::ExportToDocument(office, {.mode = bz::DocumentExportMode::kShow,
                                               .template_path = argv[1],
                                               .file_name = file,
                                               .title = "Messlauf",
                                               .rows = copy})
                     .ok();
        }
        ms[pass] = Ms(Clock::now() - click);
        if (!done) {
          std::fprintf(stderr, "%s export of %d rows failed\n", kind, runs);
          EndOffice(last_started);
          return 1;
        }
      }
      std::printf("%-12s %6d %11.0f ms %13.0f ms\n", kind, runs, ms[0], ms[1]);
      std::fflush(stdout);
      EndOffice(last_started);
    }
  }
  // The document export step by step, once the office runs.
  {
    new_pipe();
    const bz::ProtocolRows rows = Protocol(1000);
    const std::string warm = folder + "/steps-warm.doc";
    const bool warmed = bz::ExportToDocument(office, {.mode = bz::DocumentExportMode::kShow,
                                                      .template_path = argv[1],
                                                      .file_name = warm,
                                                      .title = "Messlauf",
                                                      .rows = rows})
                            .ok();
    std::printf("document export of 1000 rows, running office, step by step:\n");
    const bool stepped = warmed && PrintDocumentSteps(office, argv[1], folder + "/steps.doc", rows);
    EndOffice(last_started);
    if (!stepped) return 1;
  }
  // The UI thread's own share of a 1,000-row export: copying the rows.
  const bz::ProtocolRows rows = Protocol(1000);
  const auto start = Clock::now();
  const bz::ProtocolRows copy = rows;
  std::printf("UI thread: copying 1000 rows takes %.3f ms\n", Ms(Clock::now() - start));
  return copy.size() == rows.size() ? 0 : 1;
}
