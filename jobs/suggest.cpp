/*
 * Ranks known names by closeness to a typed one and words the suggestion. Both sides are reduced
 * to lower-case letters and digits, so case, spaces and dashes cost nothing. Edit distance is
 * tried first, then single words of a name; only the best score survives.
 */
#include "jobs/suggest.h"

#include <algorithm>
#include <cctype>

namespace vortelle {
namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Edits (insert, delete, replace, swap two neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap costs one edit, so "sclae" is 1 away from "scale" instead of 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The words of a name: "random-seed", "Random Seed" → random, seed.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words(1);
  for (char c : Lower(name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) words.back() += c;
    else if (!words.back().empty()) words.emplace_back();
  }
  // A trailing separator leaves an empty last word, as does a name with no letters or digits.
  if (words.back().empty()) words.pop_back();
  return words;
}

std::string Letters(const std::string& name) {
  std::string letters;
  for (const std::string& word : Words(name)) letters += word;
  return letters;
}

}  // namespace

std::vector<std::string> ClosestNames(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string wanted = Letters(typed);
  if (wanted.empty()) return {};
  // Score: 0 the same letters, 1..2 edits, 3 a word of the name.
  const size_t allowed = wanted.size() <= 3 ? 1 : 2;
  std::vector<std::pair<size_t, std::string>> scored;
  for (const std::string& candidate : candidates) {
    const size_t distance = EditDistance(wanted, Letters(candidate));
    size_t score = distance <= allowed ? distance : 99;
    // "seed" is 6 edits from "randomseed", but equals its second word and scores 3. Words of up to
    // four letters must match exactly here.
    if (score == 99 && wanted.size() >= 3)
      for (const std::string& word : Words(candidate))
        if (word == wanted || EditDistance(word, wanted) <= (wanted.size() <= 4 ? 0u : 1u)) score = 3;
    if (score < 99) scored.emplace_back(score, candidate);
  }
  // A stable sort keeps equally close names in the order of the candidates.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Only the closest kind: "scale" means "Scale", not also "Flow Scale".
  std::vector<std::string> names;
  for (const auto& [score, name] : scored)
    if (score == scored.front().first && names.size() < 3 && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  return names;
}

std::string DidYouMean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string text = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + "?)";
}

}  // namespace vortelle
