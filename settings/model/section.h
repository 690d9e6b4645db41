#pragma once

// The common shape of a settings section: one owned data record.

#include <cstdint>

namespace Quorvane::Folioprint::PrintSettings {

// Every section owns exactly one data record; the record copies deep, the section itself is never copied
// (the JSON reader merges by assigning records).
template <typename Record>
class Section {
  public:
    Section() = default;
    virtual ~Section() = default;
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    Record& data() { return data_; }
    const Record& data() const { return data_; }

  private:
    Record data_;
};

}  // namespace Quorvane::Folioprint::PrintSettings
