#include "cli/output_collisions.h"

#include "cli/shown_text.h"
#include "errors/batch_errors.h"
#include "os/file_identity.h"

#include <cstddef>
#include <map>
#include <utility>

namespace vk0::cli {

void RefuseCollidingOutputs(const std::vector<TPlannedOutputs>& batch) {
  std::map<TFileIdentity, std::size_t> modelByIdentity;  // a model's identity: its first index
  std::map<TFileIdentity, std::size_t> writerByIdentity; // an output's identity: the model writing it
  std::vector<TFileIdentity> models;
  for (std::size_t index = 0; index < batch.size(); ++index) {
    models.push_back(FileIdentityOf(batch[index].Model));
    modelByIdentity.emplace(models.back(), index);
  }
  for (std::size_t index = 0; index < batch.size(); ++index) {
    const TFileIdentity& model = models[index];
    for (const std::string& output : batch[index].Outputs) {
      const TFileIdentity written = FileIdentityOf(output);
      if (const auto other = modelByIdentity.find(written); other != modelByIdentity.end() && written != model)
        throw EOutputIsInput(QuotedIfMultiline(batch[index].Model), QuotedIfMultiline(batch[other->second].Model));
      const auto [writer, isNew] = writerByIdentity.emplace(written, index);
      if (!isNew && models[writer->second] != model)
        throw EOutputCollision(QuotedIfMultiline(batch[writer->second].Model), QuotedIfMultiline(batch[index].Model),
                               QuotedIfMultiline(output));
    }
  }
}

std::vector<std::size_t> EarlierRunsOfTheSameModel(const std::vector<TPlannedOutputs>& batch) {
  std::vector<std::size_t> earlier(batch.size(), kNoEarlierRun);
  std::map<TFileIdentity, std::size_t> lastByIdentity;
  for (std::size_t index = 0; index < batch.size(); ++index) {
    const auto [last, isNew] = lastByIdentity.try_emplace(FileIdentityOf(batch[index].Model), index);
    if (!isNew) earlier[index] = std::exchange(last->second, index);
  }
  return earlier;
}

} // namespace vk0::cli
