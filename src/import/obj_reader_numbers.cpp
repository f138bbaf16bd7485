#include "import/obj_reader_numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vk0 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, as tinyobjloader splits it: at blanks and tabs.
class TWords {
public:
  explicit TWords(std::string_view line) : rest_(line) {}

  std::optional<std::string_view> Next() {
    const char *at = rest_.data(), *end = at + rest_.size();
    while (at != end && IsBlank(*at)) ++at;
    if (at == end) return std::nullopt;
    const char* wordEnd = at;
    while (wordEnd != end && !IsBlank(*wordEnd)) ++wordEnd;
    rest_ = std::string_view(wordEnd, static_cast<std::size_t>(end - wordEnd));
    return std::string_view(at, static_cast<std::size_t>(wordEnd - at));
  }

private:
  std::string_view rest_;
};

// The smallest magnitude that rounds to infinity as a float: the largest
// float plus half its last place (a tie, which rounds to the even infinity).
constexpr double kFirstFloatOverflow = 0x1.ffffffp+127;

// Whether a decimal number too large or too small for a double is too
// large: the power of ten of its first significant digit, plus its
// exponent, is above 0 (it is far above or far below for the text to
// overflow or underflow a double).
bool IsTooLarge(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  std::int64_t power =
      first < point ? static_cast<std::int64_t>(point - first) - 1 : -static_cast<std::int64_t>(first - point);
  std::string_view exponent = e == std::string_view::npos ? std::string_view() : number.substr(e + 1);
  const bool negative = exponent.starts_with('-');
  if (negative || exponent.starts_with('+')) exponent.remove_prefix(1);
  std::int64_t exponentValue = 0;
  for (const char digit : exponent) exponentValue = std::min<std::int64_t>(exponentValue * 10 + (digit - '0'), 1 << 30);
  return power + (negative ? -exponentValue : exponentValue) > 0;
}

// A number's text without a leading "+", which from_chars does not take
// and tinyobjloader does; nothing for a "+" before a "-".
std::optional<std::string_view> WithoutPlus(std::string_view text) {
  if (!text.starts_with('+')) return text;
  text.remove_prefix(1);
  if (text.starts_with('-')) return std::nullopt;
  return text;
}

// What is wrong with the text of a coordinate, of which tinyobjloader made value.
std::optional<TObjNumberFault> CoordinateFault(std::string_view text, float value) {
  const std::optional<std::string_view> number = WithoutPlus(text);
  if (!number) return TObjNumberFault::NotANumber;
  double parsed = 0;
  const auto [end, error] = std::from_chars(number->data(), number->data() + number->size(), parsed);
  if (error == std::errc::invalid_argument || end != number->data() + number->size())
    return TObjNumberFault::NotANumber;
  if (error == std::errc::result_out_of_range)
    return IsTooLarge(*number) ? std::optional(TObjNumberFault::OutOfRange) : std::nullopt;
  if (!std::isfinite(parsed)) return TObjNumberFault::NotFinite;
  if (std::abs(parsed) >= kFirstFloatOverflow || !std::isfinite(value)) return TObjNumberFault::OutOfRange;
  return std::nullopt;
}

// What is wrong with the text of an index (part 0, 1 or 2 of a corner).
std::optional<TObjNumberFault> IndexFault(std::string_view text, std::size_t part) {
  constexpr std::array kNothing = {TObjNumberFault::NoVertex, TObjNumberFault::NoTexCoord, TObjNumberFault::NoNormal};
  // Most indices are a few digits, which fit whatever they are.
  const std::size_t firstDigit = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  if (text.size() > firstDigit && text.size() - firstDigit <= 9) {
    bool digits = true, zero = true;
    for (std::size_t i = firstDigit; i < text.size() && digits; ++i) {
      digits = text[i] >= '0' && text[i] <= '9';
      zero = zero && text[i] == '0';
    }
    if (digits) return zero ? std::optional(kNothing[part]) : std::nullopt;
  }
  const std::optional<std::string_view> number = WithoutPlus(text);
  if (!number) return TObjNumberFault::NotANumber;
  std::int32_t index = 0;
  const auto [end, error] = std::from_chars(number->data(), number->data() + number->size(), index);
  if (error == std::errc::invalid_argument || end != number->data() + number->size())
    return TObjNumberFault::NotANumber;
  if (error == std::errc::result_out_of_range) return TObjNumberFault::OutOfRange;
  if (index != 0) return std::nullopt;
  return kNothing[part];
}

// A corner's three parts; an absent one is empty. Nothing when the corner
// is none of the forms "i", "i/j", "i//k", "i/j/k".
std::optional<std::array<std::string_view, 3>> CornerParts(std::string_view corner) {
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  for (std::size_t start = 0, i = 0;; ++i) {
    if (i < corner.size() && corner[i] != '/') continue;
    if (count == parts.size()) return std::nullopt;
    parts[count++] = corner.substr(start, i - start);
    if (i == corner.size()) break;
    start = i + 1;
  }
  --count; // the number of slashes
  const bool formed = !parts[0].empty() && (count != 1 || !parts[1].empty()) && (count != 2 || !parts[2].empty());
  if (!formed) return std::nullopt;
  return parts;
}

} // namespace

std::optional<TObjLineFault> CheckCoordinateLine(std::string_view line, std::span<const float> values,
                                                 std::size_t required) {
  TWords words(line);
  words.Next(); // "v" or "vt"
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::optional<std::string_view> word = words.Next();
    if (!word) {
      if (i < required)
        return TObjLineFault{TObjNumberFault::TooFewNumbers, line.substr(line.find_first_not_of(" \t"))};
      break;
    }
    if (const auto fault = CoordinateFault(*word, values[i])) return TObjLineFault{*fault, *word};
  }
  return std::nullopt;
}

std::optional<TObjLineFault> CheckFaceLine(std::string_view line) {
  TWords words(line);
  words.Next(); // "f"
  while (const std::optional<std::string_view> corner = words.Next()) {
    const auto parts = CornerParts(*corner);
    if (!parts) return TObjLineFault{TObjNumberFault::NotACorner, *corner};
    for (std::size_t part = 0; part < parts->size(); ++part)
      if (!(*parts)[part].empty())
        if (const auto fault = IndexFault((*parts)[part], part)) return TObjLineFault{*fault, (*parts)[part]};
  }
  return std::nullopt;
}

std::string_view CornerPart(std::string_view line, std::size_t corner, std::size_t part) {
  TWords words(line);
  words.Next();
  std::optional<std::string_view> word;
  for (std::size_t i = 0; i <= corner; ++i) word = words.Next();
  return (*CornerParts(word.value_or("")))[part];
}

} // namespace vk0
