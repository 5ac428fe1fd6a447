/*
 * Turns the text a user gives for an effect parameter into a value, and a value back into text,
 * guided by the parameter's declaration. Parsing picks a reader by the declared kind, then checks
 * the declared range and, for angles and points, the host's fixed-point limits. A refusal is
 * thrown as a bare reason, with neither the option nor the text in it. Nothing is kept between
 * calls.
 */
#include "jobs/param_text.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <optional>

#include "host_library/fixed_point.h"
#include "writers/cli_error.h"
#include "writers/number_text.h"

namespace vortelle {
namespace {

// Text of spaces alone becomes empty. The cast to unsigned char is needed because isspace is
// undefined for negative values, which bytes beyond ASCII can have.
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Marked as never returning, so functions with a result can end a path here without a return
// statement.
[[noreturn]] void Reject(const std::string& why) { throw UsageError(why); }

// A finite decimal number, the whole text (spaces around it aside).
double ParseNumber(const std::string& raw) {
  const std::string text = Trim(raw);
  const std::optional<double> value = ReadDecimalNumber(text);
  if (!value) Reject(WhyNotANumber(text, false));
  return *value;
}

// Only whether the conversion succeeds matters here; the converted number is dropped and the
// caller keeps the double.
void CheckFixed(double value, const char* unit) {
  if (!ToFixed(value))
    Reject(std::string("is outside the range the host can hold, ") + FormatNumber(kFixedMin) + " to " +
           FormatNumber(kFixedMax) + " " + unit);
}

// Both bounds belong to the range. A declaration without one accepts everything here, leaving only
// the caller's other checks.
void CheckRange(const ParamDecl& decl, double value) {
  if (!decl.hasRange) return;
  bool inside = value >= decl.validMin && value <= decl.validMax;
  if (decl.kind == ParamKind::kFloatSlider) {
    // The range is declared in single precision: compare the value the way
    // the declaration holds it, so "0.1" is inside a range that starts at 0.1f.
    inside = value >= -FLT_MAX && value <= FLT_MAX && static_cast<float>(value) >= decl.validMin &&
             static_cast<float>(value) <= decl.validMax;
  }
  if (!inside) Reject("is outside the valid range " + DescribeAccepted(decl));
}

// Three items read "A, B or C", two "A or B", and one stands alone.
std::string JoinItems(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

// A run of other characters becomes one dash, and none is left at either end: "Blur (px)" gives
// "blur-px".
std::string OptionName(const std::string& uiName) {
  std::string name;
  for (char c : uiName) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name;
}

std::string DescribeAccepted(const ParamDecl& decl) {
  switch (decl.kind) {
    case ParamKind::kFloatSlider:
      // Narrowed to float so that a bound declared as 0.1f can be shown as 0.1 and not with the
      // extra digits it has as a double.
      return FormatFloat(static_cast<float>(decl.validMin)) + " to " + FormatFloat(static_cast<float>(decl.validMax));
    case ParamKind::kIntSlider:
      return FormatNumber(decl.validMin) + " to " + FormatNumber(decl.validMax);
    case ParamKind::kPopup:
      return JoinItems(decl.items) + " (or 1 to " + std::to_string(decl.items.size()) + ")";
    case ParamKind::kAngle:
      return decl.hasRange ? FormatNumber(decl.validMin) + " to " + FormatNumber(decl.validMax) + " degrees"
                           : "any angle in degrees";
    case ParamKind::kPoint:
      return "X,Y in pixels";
    default:
      return "nothing";
  }
}

ParamValue ParseParamValue(const ParamDecl& decl, const std::string& text) {
  switch (decl.kind) {
    case ParamKind::kFloatSlider: {
      const double value = ParseNumber(text);
      CheckRange(decl, value);
      return {value, 0.0};
    }
    case ParamKind::kIntSlider: {
      const std::string trimmed = Trim(text);
      const std::optional<long long> value = ReadWholeNumber(trimmed);
      // Whole numbers of up to 18 digits fit in 64 bits, so only longer text can have failed for
      // its size. Twenty nines are called out of range, while "1e30" and "2.5" are told why they
      // are not whole numbers.
      if (!value) {
        // A whole number too long for 64 bits is still only out of range.
        if (trimmed.size() > 18 && ReadDecimalNumber(trimmed) && trimmed.find_first_of(".eE") == std::string::npos)
          Reject("is outside the valid range " + DescribeAccepted(decl));
        Reject(WhyNotANumber(trimmed, true));
      }
      CheckRange(decl, static_cast<double>(*value));
      return {static_cast<double>(*value), 0.0};
    }
    case ParamKind::kPopup: {
      const std::string wanted = Lower(Trim(text));
      // Names are tried before numbers, so an item that is itself called "2" wins over the second
      // item. Case is ignored, and the stored value counts from 1.
      for (size_t i = 0; i < decl.items.size(); ++i)
        if (Lower(decl.items[i]) == wanted) return {static_cast<double>(i + 1), 0.0};
      const std::optional<long long> number = ReadWholeNumber(wanted);
      if (number && *number >= 1 && *number <= static_cast<long long>(decl.items.size()))
        return {static_cast<double>(*number), 0.0};
      Reject("is not one of " + DescribeAccepted(decl));
    }
    case ParamKind::kAngle: {
      const double value = ParseNumber(text);
      // Needed even without a declared range, where CheckRange lets everything pass.
      CheckFixed(value, "degrees");
      CheckRange(decl, value);
      return {value, 0.0};
    }
    case ParamKind::kPoint: {
      // Exactly one comma is allowed, so "5" and "1,5,2" are both refused; a decimal comma cannot
      // be mistaken for the separator.
      const size_t comma = text.find(',');
      if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        Reject("is not a point: write X,Y in pixels");
      const double x = ParseNumber(text.substr(0, comma));
      const double y = ParseNumber(text.substr(comma + 1));
      CheckFixed(x, "pixels");
      CheckFixed(y, "pixels");
      return {x, y};
    }
    default:
      // Layers and unsupported kinds end here, the ones SettableParams leaves out.
      Reject("cannot be set: this host does not drive parameters of type " + std::to_string(decl.hostType));
  }
}

std::string FormatParamValue(const ParamDecl& decl, const ParamValue& value) {
  switch (decl.kind) {
    case ParamKind::kPopup: {
      // Testing for a whole number from 1 to the item count keeps the index below within the list.
      // With three items, 3 gives the last name, while 0, 2.5 and 4 are written as plain numbers.
      const bool listed = value.x >= 1 && value.x <= static_cast<double>(decl.items.size()) &&
                          value.x == std::floor(value.x);
      return listed ? decl.items[static_cast<size_t>(value.x) - 1] : FormatNumber(value.x);
    }
    case ParamKind::kPoint:
      return FormatNumber(value.x) + "," + FormatNumber(value.y);
    default:
      return FormatNumber(value.x);
  }
}

const char* ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::kLayer: return "layer";
    case ParamKind::kFloatSlider: return "float";
    case ParamKind::kIntSlider: return "int";
    case ParamKind::kAngle: return "angle";
    case ParamKind::kPoint: return "point";
    case ParamKind::kPopup: return "popup";
    default: return "unsupported";
  }
}
// The pointers refer into decls, so they hold only while that vector lives and is not resized.
std::vector<const ParamDecl*> SettableParams(const std::vector<ParamDecl>& decls) {
  std::vector<const ParamDecl*> settable;
  for (const ParamDecl& decl : decls)
    if (decl.kind != ParamKind::kLayer && decl.kind != ParamKind::kUnsupported) settable.push_back(&decl);
  return settable;
}

}  // namespace vortelle
