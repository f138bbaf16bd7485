/*
 * Words each usage error as a finished message, so a caller supplies only what varies: the option
 * as typed, a limit or a format name. Faults of a single option mostly share one opening through
 * AboutOption, while conflicts between options name them in fixed text. The hint is a plain
 * string, not part of any message.
 */
#include "errors/usage_errors.h"

namespace vk0::cli {
namespace {

// The quotes and the space before fault come from here, so fault starts with its verb: "-o" and
// "needs a value" give "option '-o' needs a value".
std::string AboutOption(const std::string& shown, const std::string& fault) {
  return "option '" + shown + "' " + fault;
}

} // namespace

EUsageError EUsageError::UnknownOption(const std::string& shown) {
  return EUsageError("unknown option '" + shown + "'");
}
EUsageError EUsageError::NeedsValue(const std::string& shown) {
  return EUsageError(AboutOption(shown, "needs a value"));
}
EUsageError EUsageError::TakesNoValue(const std::string& shown) {
  return EUsageError(AboutOption(shown, "takes no value"));
}
// mostJobs is only printed here; comparing a count with it is the caller's task.
EUsageError EUsageError::NeedsJobCount(const std::string& shown, unsigned mostJobs) {
  return EUsageError(AboutOption(shown, "needs a whole number from 1 to " + std::to_string(mostJobs)));
}
EUsageError EUsageError::NeedsFormat(const std::string& shown) {
  return EUsageError(AboutOption(shown, "needs obj, glb or png"));
}
EUsageError EUsageError::MissingFile() { return EUsageError("missing FILE"); }
EUsageError EUsageError::NulWithoutList() { return EUsageError("-0 needs --files-from"); }
EUsageError EUsageError::TargetWithOutDir() { return EUsageError("-o and -d cannot be used together"); }
EUsageError EUsageError::TargetWithManyFiles() { return EUsageError("-o needs exactly one FILE"); }
EUsageError EUsageError::LibraryLineNotInObj(std::string_view format) {
  return EUsageError("--mtllib is for OBJ files, not --format " + std::string(format));
}
// kind brings its own article, since "an OBJ" and "a GLB" differ: "out.glb", "a GLB" and "obj"
// give "-o 'out.glb' names a GLB file, not --format obj".
EUsageError EUsageError::FormatAgainstTargetName(const std::string& target, std::string_view kind,
                                                 std::string_view givenFormat) {
  return EUsageError("-o '" + target + "' names " + std::string(kind) + " file, not --format " +
                     std::string(givenFormat));
}
EUsageError EUsageError::NeedsTextureHandling(const std::string& shown) {
  return EUsageError(AboutOption(shown, "needs copy or embed"));
}
EUsageError EUsageError::EmbedInObj() {
  return EUsageError("--textures embed is for GLB files: an OBJ can only name its textures");
}
EUsageError EUsageError::EmbedInModelFile() {
  return EUsageError("--textures of vk0pack takes only copy: a model file holds no images");
}
EUsageError EUsageError::TextureFolderWithoutTextures() {
  return EUsageError("--texture-dir needs --textures copy or embed, or --format png");
}
EUsageError EUsageError::TexturesInPreview() {
  return EUsageError("--textures is for OBJ and GLB files: a PNG preview draws the textures it finds");
}
// Both ends read as allowed values, so most must be the largest accepted size, not one past it.
EUsageError EUsageError::NeedsPreviewSize(const std::string& shown, unsigned least, unsigned most) {
  return EUsageError(
      AboutOption(shown, "needs a whole number from " + std::to_string(least) + " to " + std::to_string(most)));
}
EUsageError EUsageError::SizeWithoutPreview() { return EUsageError("--size is for --format png"); }

std::string UsageHintText(std::string_view programName) {
  return "Try '" + std::string(programName) + " --help' for more information.";
}

} // namespace vk0::cli
