// "Did you mean ...?": the known names closest to what a user typed, for
// misspelt options, commands and preset keys. Case does not count.
#pragma once

#include <string>
#include <vector>

namespace vortelle {

// The candidates that typed most likely stands for, best first (at most
// three): the same name in another case, names one or two edits away (a
// transposition counts as one), and names with typed as one of their words
// ("seed" for "random-seed"). Empty when nothing is close.
std::vector<std::string> ClosestNames(const std::string& typed, const std::vector<std::string>& candidates);

// " (did you mean --random-seed?)", " (did you mean A or B?)", or "".
std::string DidYouMean(const std::vector<std::string>& names);

}  // namespace vortelle
