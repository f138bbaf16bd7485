#include "cli/output_collisions.h"

#include "cli/shown_text.h"
#include "errors/batch_errors.h"
#include "os/paths.h"
#include "os/platform.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace vk0::cli {
namespace {

// One spelling for every name of a path: full, normalised, and on Windows,
// whose file names ignore case, in lower case.
std::string PathKey(const std::string& path) {
  std::string key = FullPath(path);
  if constexpr (kFileNamesIgnoreCase)
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return key;
}

} // namespace

void RefuseCollidingOutputs(const std::vector<TPlannedOutputs>& batch) {
  std::unordered_map<std::string, std::size_t> modelByKey;   // a model's key: its first index
  std::unordered_map<std::string, std::size_t> writerByKey;  // an output's key: the model writing it
  std::vector<std::string> modelKeys;
  for (std::size_t index = 0; index < batch.size(); ++index) {
    modelKeys.push_back(PathKey(batch[index].Model));
    modelByKey.emplace(modelKeys.back(), index);
  }
  for (std::size_t index = 0; index < batch.size(); ++index) {
    const std::string& modelKey = modelKeys[index];
    for (const std::string& output : batch[index].Outputs) {
      const std::string outputKey = PathKey(output);
      if (const auto model = modelByKey.find(outputKey); model != modelByKey.end() && outputKey != modelKey)
        throw EOutputIsInput(QuotedIfMultiline(batch[index].Model), QuotedIfMultiline(batch[model->second].Model));
      const auto [writer, isNew] = writerByKey.emplace(outputKey, index);
      if (!isNew && modelKeys[writer->second] != modelKey)
        throw EOutputCollision(QuotedIfMultiline(batch[writer->second].Model), QuotedIfMultiline(batch[index].Model),
                               QuotedIfMultiline(output));
    }
  }
}

std::vector<std::size_t> EarlierRunsOfTheSameModel(const std::vector<TPlannedOutputs>& batch) {
  std::vector<std::size_t> earlier(batch.size(), kNoEarlierRun);
  std::unordered_map<std::string, std::size_t> lastByKey;
  for (std::size_t index = 0; index < batch.size(); ++index) {
    const auto [last, isNew] = lastByKey.try_emplace(PathKey(batch[index].Model), index);
    if (!isNew) earlier[index] = std::exchange(last->second, index);
  }
  return earlier;
}

} // namespace vk0::cli
