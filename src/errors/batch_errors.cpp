/*
 * Composes the messages a refused batch is reported with. Each constructor joins its arguments
 * into one sentence and passes it to EBatchRefused, so a handler for that type catches every
 * refusal raised from here. The two plain functions return fixed texts instead.
 */
#include "errors/batch_errors.h"

namespace vk0 {

EOutputCollision::EOutputCollision(const std::string& firstModel, const std::string& secondModel,
                                   const std::string& output)
    : EBatchRefused(firstModel + " and " + secondModel + " would both write " + output) {}

EOutputIsInput::EOutputIsInput(const std::string& model, const std::string& otherModel)
    : EBatchRefused(model + " would write " + otherModel + ", which is another FILE to convert") {}

EOutputIsRead::EOutputIsRead(const std::string& model, const std::string& output, const std::string& reader)
    : EBatchRefused(model + " would write " + output + ", which " + reader + " reads") {}

EListUnreadable::EListUnreadable(const std::string& list) : EBatchRefused("cannot read the list of FILEs " + list) {}

// The line number is printed as given, so the caller decides where counting starts.
EListLineHoldsNul::EListLineHoldsNul(const std::string& list, std::size_t line)
    : EBatchRefused("the list of FILEs " + list + " holds a NUL byte in line " + std::to_string(line) +
                    "; NUL-ended names need -0") {}

EFolderUnreadable::EFolderUnreadable(const std::string& folder, const std::string& reason)
    : EBatchRefused("cannot read the folder " + folder + ": " + reason) {}

// Both texts are string literals: they last for the whole program and must not be freed.
const char* NothingConvertedText() { return "nothing was converted"; }

const char* LogNotWrittenText() { return "cannot write the conversion log to standard output"; }

} // namespace vk0
