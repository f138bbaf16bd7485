// The command line's usage errors: the texts vk0obj shows for a command line
// it cannot follow. They speak the command line's own words (options, FILE),
// so only the command line raises them.
#pragma once

#include "errors/errors.h"

#include <string>
#include <string_view>

namespace vk0::cli {

// A command line that cannot be followed; the message names the fault. Made
// only by the named constructors, so every usage text is in this group.
// SHOWN is an option as it was met: "-o" or "--output".
class EUsageError : public Exception {
public:
  // "unknown option 'SHOWN'"
  static EUsageError UnknownOption(const std::string& shown);
  // "option 'SHOWN' needs a value": none follows, or it is empty.
  static EUsageError NeedsValue(const std::string& shown);
  // "option 'SHOWN' takes no value": a flag given "=VALUE".
  static EUsageError TakesNoValue(const std::string& shown);
  // "option 'SHOWN' needs a whole number from 1 to MOST"
  static EUsageError NeedsJobCount(const std::string& shown, unsigned mostJobs);
  // "option 'SHOWN' needs obj, glb or png"
  static EUsageError NeedsFormat(const std::string& shown);
  // "missing FILE": no model file and no list of them.
  static EUsageError MissingFile();
  // "-0 needs --files-from"
  static EUsageError NulWithoutList();
  // "-o and -d cannot be used together"
  static EUsageError TargetWithOutDir();
  // "-o needs exactly one FILE": more than one, a folder walked or a list.
  static EUsageError TargetWithManyFiles();
  // "--mtllib is for OBJ files, not --format FORMAT" (glb or png)
  static EUsageError LibraryLineNotInObj(std::string_view format);
  // "-o 'TARGET' names a GLB file, not --format obj", "... an OBJ file,
  // not --format glb", "... a PNG file, not --format obj": the target's
  // ending and the format disagree. KIND is "a GLB", "an OBJ" or "a PNG".
  static EUsageError FormatAgainstTargetName(const std::string& target, std::string_view kind,
                                             std::string_view givenFormat);
  // "option 'SHOWN' needs copy or embed"
  static EUsageError NeedsTextureHandling(const std::string& shown);
  // "--textures embed is for GLB files: an OBJ can only name its textures"
  static EUsageError EmbedInObj();
  // "--texture-dir needs --textures copy or embed, or --format png"
  static EUsageError TextureFolderWithoutTextures();
  // "--textures of vk0pack takes only copy: a model file holds no images".
  static EUsageError EmbedInModelFile();
  // "--textures is for OBJ and GLB files: a PNG preview draws the textures
  // it finds"
  static EUsageError TexturesInPreview();
  // "option 'SHOWN' needs a whole number from LEAST to MOST"
  static EUsageError NeedsPreviewSize(const std::string& shown, unsigned least, unsigned most);
  // "--size is for --format png"
  static EUsageError SizeWithoutPreview();

private:
  explicit EUsageError(const std::string& message) : Exception(message) {}
};

// The line after every usage error: "Try 'PROGRAM --help' for more information."
std::string UsageHintText(std::string_view programName);

} // namespace vk0::cli
