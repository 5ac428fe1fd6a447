// Numbers as users type them: decimal only, on the command line and in
// presets. Leading zeros mean nothing ("0720" is 720); hex, octal and binary
// prefixes ("0x40", "0o17", "0b101") are refused with a message that says so,
// rather than read the way C's strtol would read them. Spaces around a
// number mean nothing either (" 64" is 64, as "1, 2" is a point): every number
// read here, on the command line, in presets and in the studio, is trimmed.
#pragma once

#include <optional>
#include <string>

namespace vortelle {

// Shortest text that reads back as the same number.
std::string FormatNumber(double value);
std::string FormatFloat(float value);

// The text without the spaces (and tabs, line breaks) around it.
std::string TrimSpaces(const std::string& text);

// A whole decimal number, the whole text: optional sign, digits. Empty when
// the text is anything else (or does not fit in a long long).
std::optional<long long> ReadWholeNumber(const std::string& text);

// A finite decimal number ("2.5", "-1e3", "+7"), the whole text. Empty
// otherwise.
std::optional<double> ReadDecimalNumber(const std::string& text);

// Why text is not a decimal number, for messages that show the text first:
// "is hex: write numbers in decimal", "is not a whole number", "is empty: a
// number is needed" (wholeOnly asks for a whole number).
std::string WhyNotANumber(const std::string& text, bool wholeOnly);

// The option's value as a whole number within min..max; throws UsageError
// naming the option, the text and the range ("--width 0 is outside 1 to
// 30000 pixels"). unit may be empty.
long long ParseWholeOption(const std::string& option, const std::string& text, long long min, long long max,
                           const std::string& unit);

// The same for a decimal number within min..max.
double ParseDecimalOption(const std::string& option, const std::string& text, double min, double max,
                          const std::string& unit);

// Text as a message shows it: numbers as they are, anything else in quotes;
// either cut to a readable length.
std::string ShowValue(const std::string& text);

}  // namespace vortelle
