// The numbers of the OBJ lines whose values the reader takes from
// tinyobjloader, checked against their text. tinyobjloader reads leniently:
// a word or "nan" becomes 0, an index too large for an int wraps. So the
// text of each position, texture coordinate and face line it hands over is
// looked at again here; the values used stay tinyobjloader's.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vk0 {

enum class TObjNumberFault {
  NotANumber,    // not a number
  NotACorner,    // a corner not of the forms "i", "i/j", "i//k", "i/j/k"
  OutOfRange,    // too large for a float, or an index for a 32-bit integer
  NotFinite,     // "inf", "nan" and their kin
  NoVertex,      // an index 0, or counting back past the first
  NoTexCoord,    // the same of a texture coordinate
  NoNormal,      // a normal's index 0
  TooFewNumbers, // a line without the numbers it needs; Text is the line
};

struct TObjLineFault {
  TObjNumberFault Fault;
  std::string_view Text; // the part of the line at fault
};

// A position line ("v x y z ...") or a texture coordinate line ("vt u [v]
// ..."): its first values.size() numbers, of which the first required must
// be there, each read whole as a decimal number that is finite as a float,
// and each value tinyobjloader made of them finite too. Further numbers
// (a weight, colours) are not looked at.
std::optional<TObjLineFault> CheckCoordinateLine(std::string_view line, std::span<const float> values,
                                                 std::size_t required);

// A face line ("f c1 c2 ..."): each corner of one of the forms "i",
// "i/j", "i//k", "i/j/k", each number whole, fitting a 32-bit integer, and
// not 0.
std::optional<TObjLineFault> CheckFaceLine(std::string_view line);

// The text of a part (0 the position, 1 the texture coordinate) of the
// corner numbered from 0 on a face line that CheckFaceLine passed.
std::string_view CornerPart(std::string_view line, std::size_t corner, std::size_t part);

} // namespace vk0
