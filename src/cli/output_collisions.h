// The check a batch makes before converting anything: no two models may
// write the same output file, and no output may be another model of the
// batch, or one run would destroy what another wrote or reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vk0::cli {

struct TPlannedOutputs {
  std::string Model;                 // the model's path as given
  std::vector<std::string> Outputs;  // the paths it will write: OBJ and MTL, or GLB
  std::vector<std::string> Inputs{}; // what its run reads besides the model (TProgram::Inputs)
};

inline constexpr std::size_t kNoEarlierRun = static_cast<std::size_t>(-1);

// Raises EOutputCollision for the first output, in batch order, that an
// earlier model also writes, EOutputIsInput for one that is another
// model, and EOutputIsRead for one that another model's run reads besides
// it (a model's own such files are its run's to refuse). Files are compared by identity (os/file_identity.h), so a link
// to a model, or a linked folder that two outputs meet through, counts; a model named twice is one model. The names in
// the messages are shown with QuotedIfMultiline.
//
// Otherwise returns, for each model, the index of the last earlier entry
// of the batch that is the same model (and so writes the same files), or
// kNoEarlierRun. Such a run must not start before that one has ended.
std::vector<std::size_t> RefuseCollidingOutputs(const std::vector<TPlannedOutputs>& batch);

} // namespace vk0::cli
