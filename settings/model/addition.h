#pragma once

// The Addition section: named extra values of any kind.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

// Keys are ordered by UTF-16 code unit, which is what std::u16string's ordering gives.
template <typename Value>
using AdditionMap = std::map<std::u16string, Value>;

// Named values for options without a field of their own. The system itself sets "DeletePSAfterPrint"
// in Bool and "PaperName" (the paper's form name) in Str.
struct AdditionRecord {
    AdditionMap<bool> Bool;
    AdditionMap<int32_t> Int;
    AdditionMap<std::u16string> Str;
    AdditionMap<float> Float;
    AdditionMap<std::vector<bool>> Bool_Array;
    AdditionMap<std::vector<int32_t>> Int_Array;
    AdditionMap<std::vector<std::u16string>> Str_Array;
    AdditionMap<std::vector<float>> Float_Array;
};

class Addition final : public Section<AdditionRecord> {};

}  // namespace Quorvane::Folioprint::PrintSettings
