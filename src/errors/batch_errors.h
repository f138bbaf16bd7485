// Why vk0obj refuses a whole batch before converting anything: two models
// that would write one output file, an output that is another model of the
// batch, or a list or folder of models that cannot be read. Each takes the
// names as they are to be shown. These are the command line's own texts
// (they speak of its FILEs), raised only by the command line.
#pragma once

#include "errors/errors.h"

#include <cstddef>
#include <string>

namespace vk0 {

class EBatchRefused : public Exception {
public:
  using Exception::Exception;
};

// "FIRST and SECOND would both write PATH"
class EOutputCollision : public EBatchRefused {
public:
  EOutputCollision(const std::string& firstModel, const std::string& secondModel, const std::string& output);
};

// "MODEL would write OTHER, which is another FILE to convert"
class EOutputIsInput : public EBatchRefused {
public:
  EOutputIsInput(const std::string& model, const std::string& otherModel);
};

// "MODEL would write OUTPUT, which READER reads": a file that a FILE's run
// reads besides the FILE (a library, a buffer, an image).
class EOutputIsRead : public EBatchRefused {
public:
  EOutputIsRead(const std::string& model, const std::string& output, const std::string& reader);
};

// "cannot read the list of FILEs LIST"
class EListUnreadable : public EBatchRefused {
public:
  explicit EListUnreadable(const std::string& list);
};

// "the list of FILEs LIST holds a NUL byte in line LINE; NUL-ended names
// need -0": a NUL inside a line, which no file name can hold.
class EListLineHoldsNul : public EBatchRefused {
public:
  EListLineHoldsNul(const std::string& list, std::size_t line);
};

// "cannot read the folder FOLDER: REASON"
class EFolderUnreadable : public EBatchRefused {
public:
  EFolderUnreadable(const std::string& folder, const std::string& reason);
};

// The line that closes a refusal: "nothing was converted".
const char* NothingConvertedText();

// After a batch whose log did not all reach standard output: "cannot write
// the conversion log to standard output".
const char* LogNotWrittenText();

} // namespace vk0
