// What the command-line tests share: a small good model with the log its
// run prints, and running vk0obj in-process with its streams captured.
#pragma once

#include "support/model_builder.h"

#include <set>
#include <string>
#include <vector>

namespace vk0::cli::test {

// One material "hull" over one triangle, scale 1: a file that converts.
std::string GoodModel();
// A file whose index pack is not a zlib stream: it fails with "Data error".
std::string DamagedModel();

// The exact stdout text of a good model's run, and of a damaged one's up to
// its failure, for the path as given on the command line.
std::string GoodRunLog(const std::string& path);
std::string DamagedRunLog(const std::string& path);

struct TRunResult {
  int status;
  std::string out, err;
};

// RunCommandLine with string streams; errIsTerminal as given.
TRunResult RunInProcess(const std::vector<std::string>& args, bool errIsTerminal = false);

// The names of the files in a folder, without the folder.
std::set<std::string> FileNamesIn(const std::string& folder);

} // namespace vk0::cli::test
