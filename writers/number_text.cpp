/*
 * Turns typed text into numbers and numbers into text, and words the errors when that fails. The
 * two Read functions trim the text, parse it with std::from_chars and give nullopt unless all of
 * it was consumed. The Parse functions add a range check and throw UsageError; on a failed read
 * they turn to WhyNotANumber, which examines the text again to find the reason. Nothing is shared
 * between calls, and std::from_chars and std::to_chars ignore the locale, so the decimal point is
 * a dot everywhere.
 */
#include "writers/number_text.h"

#include <charconv>
#include <cmath>

#include "writers/cli_error.h"
#include "writers/shown_text.h"

namespace vortelle {
namespace {

// "0x", "0o", "0b" after an optional sign: the prefixes other tools read as
// another base.
const char* BasePrefix(const std::string& text) {
  // Skips a sign so that "-0x40" is recognised too: at is 1, text[1] is '0' and text[2] is 'x'.
  size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() < at + 2 || text[at] != '0') return nullptr;
  switch (text[at + 1]) {
    case 'x': case 'X': return "hex";
    case 'o': case 'O': return "octal";
    case 'b': case 'B': return "binary";
    default: return nullptr;
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string FormatNumber(double value) {
  // The shortest form of a double takes at most 24 characters ("-2.2250738585072014e-308"), so
  // to_chars cannot run out of room and its error code needs no check.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Kept apart from FormatNumber because widening to double would change the text: 0.1f gives "0.1"
// here, but "0.10000000149011612" as a double.
std::string FormatFloat(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string TrimSpaces(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::optional<long long> ReadWholeNumber(const std::string& given) {
  const std::string text = TrimSpaces(given);
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a leading minus but not a plus, so the plus is stepped over first.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || (*begin == '-' && begin + 1 == end)) return std::nullopt;
  long long value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);  // base 10, and only base 10
  // Without the check on stop, "64px" would read as 64, since from_chars succeeds at the first
  // character it cannot use.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> ReadDecimalNumber(const std::string& given) {
  const std::string text = TrimSpaces(given);
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return std::nullopt;
  double value = 0;
  // chars_format::general: decimal with an optional exponent; never hex.
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string WhyNotANumber(const std::string& given, bool wholeOnly) {
  const std::string text = TrimSpaces(given);
  if (text.empty()) return "is empty: a number is needed";
  // Must come before the parse below, which would read only the "0" of "0x40" and call it not a
  // number.
  if (const char* base = BasePrefix(text)) return std::string("is ") + base + ": write numbers in decimal";
  if (wholeOnly && ReadDecimalNumber(text)) return "is not a whole number";
  // A number all the same, but infinite, NaN or past a double's range.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  const bool whole = stop == end && begin != end;
  // "1e400" is consumed whole but is out of range; "inf" parses without error but is not finite.
  if (whole && (error == std::errc::result_out_of_range || (error == std::errc() && !std::isfinite(value))))
    return "is not a finite number";
  return wholeOnly ? "is not a whole number" : "is not a number";
}

long long ParseWholeOption(const std::string& option, const std::string& given, long long min, long long max,
                           const std::string& unit) {
  const std::string text = TrimSpaces(given);
  const std::string range = std::to_string(min) + " to " + std::to_string(max) + (unit.empty() ? "" : " " + unit);
  if (text.empty()) throw UsageError(option + " needs a whole number, " + range);
  const std::optional<long long> value = ReadWholeNumber(text);
  if (!value) {
    // Digits too many for a long long are a number, just a large one.
    bool digits = true;
    for (size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0; i < text.size(); ++i)
      digits = digits && text[i] >= '0' && text[i] <= '9';
    // A lone sign passes the digit loop with nothing to check, so the size test sends it here.
    if (!digits || text.size() < 2) throw UsageError(option + " " + ShowValue(given) + " " + WhyNotANumber(text, true));
    throw UsageError(option + " " + ShowValue(given) + " is outside " + range);
  }
  if (*value < min || *value > max) throw UsageError(option + " " + ShowValue(given) + " is outside " + range);
  return *value;
}

double ParseDecimalOption(const std::string& option, const std::string& text, double min, double max,
                          const std::string& unit) {
  const std::string range = FormatNumber(min) + " to " + FormatNumber(max) + (unit.empty() ? "" : " " + unit);
  if (text.empty()) throw UsageError(option + " needs a number, " + range);
  const std::optional<double> value = ReadDecimalNumber(text);
  if (!value) throw UsageError(option + " " + ShowValue(text) + " " + WhyNotANumber(text, false));
  if (*value < min || *value > max) throw UsageError(option + " " + ShowValue(text) + " is outside " + range);
  return *value;
}

std::string ShowValue(const std::string& text) {
  // " 64" reads as a number but differs from its trimmed form, so it is quoted and the space stays
  // visible.
  return ReadDecimalNumber(text) && TrimSpaces(text) == text ? Cut(text) : Quoted(text);
}

}  // namespace vortelle
