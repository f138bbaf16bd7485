/*
 * Two passes over the batch decide whether it may run. The first records the identity of every
 * model and of every other file read; the second looks up each output in those records and among
 * the outputs seen so far. Recording everything first lets an output be refused for a model or
 * reader that stands later in the batch.
 */
#include "cli/output_collisions.h"

#include "cli/shown_text.h"
#include "errors/batch_errors.h"
#include "os/file_identity.h"

#include <cstddef>
#include <map>
#include <utility>

namespace vk0::cli {

std::vector<std::size_t> RefuseCollidingOutputs(const std::vector<TPlannedOutputs>& batch) {
  TIdentityLookup lookup;
  std::map<TFileIdentity, std::size_t> firstModel;   // a model's identity: its first index
  std::map<TFileIdentity, std::size_t> lastModel;    // and its last index so far
  std::map<TFileIdentity, std::size_t> writer;       // an output's identity: the first model writing it
  std::multimap<TFileIdentity, std::size_t> readers; // a file read besides a model: the models reading it
  std::vector<TFileIdentity> models;
  std::vector<std::size_t> earlierRun(batch.size(), kNoEarlierRun);
  for (std::size_t index = 0; index < batch.size(); ++index) {
    models.push_back(lookup.Of(batch[index].Model));
    firstModel.emplace(models.back(), index);
    const auto [last, isNew] = lastModel.try_emplace(models.back(), index);
    // A repeated model puts its own index in place of the one it takes out, so each entry points
    // at the nearest earlier one: a batch of a, b, a, a gives none, none, 0, 2.
    if (!isNew) earlierRun[index] = std::exchange(last->second, index);
    for (const std::string& input : batch[index].Inputs) readers.emplace(lookup.Of(input), index);
  }
  for (std::size_t index = 0; index < batch.size(); ++index) {
    const TFileIdentity& model = models[index];
    for (const std::string& output : batch[index].Outputs) {
      const TFileIdentity written = lookup.Of(output);
      if (const auto other = firstModel.find(written); other != firstModel.end() && written != model)
        throw EOutputIsInput(QuotedIfMultiline(batch[index].Model), QuotedIfMultiline(batch[other->second].Model));
      const auto [firstReader, endOfReaders] = readers.equal_range(written);
      for (auto read = firstReader; read != endOfReaders; ++read)
        if (models[read->second] != model)
          throw EOutputIsRead(QuotedIfMultiline(batch[index].Model), QuotedIfMultiline(output),
                              QuotedIfMultiline(batch[read->second].Model));
      const auto [first, isNew] = writer.emplace(written, index);
      // A model named twice plans the same files twice and passes, because earlierRun already
      // keeps its runs apart.
      if (!isNew && models[first->second] != model)
        throw EOutputCollision(QuotedIfMultiline(batch[first->second].Model), QuotedIfMultiline(batch[index].Model),
                               QuotedIfMultiline(output));
    }
  }
  return earlierRun;
}

} // namespace vk0::cli
