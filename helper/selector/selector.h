#pragma once

// The product's printer selector, drvselector75ZQ.dll: chooses which of the product's printers the add-on
// prints to. The helper holds one Selector by value and passes printer names as zelk_str.

#ifdef FOLIO_SELECTOR_BUILD
#define FOLIO_SELECTOR_API __declspec(dllexport)
#else
#define FOLIO_SELECTOR_API __declspec(dllimport)
#endif

namespace Quorvane::Folioprint {

// 0 is success; every other value a failure.
enum APIResult : int {
    API_OK = 0,
    API_INVALID_ARGUMENT = 1,   // no printer named
    API_PRINTER_NOT_FOUND = 2,  // the spooler cannot open the named printer
    API_OUT_OF_MEMORY = 3,
};

// An owned, zero-terminated wide string. Null or empty source: a one-character buffer holding zero; any
// other source: a buffer of its length plus two characters holding a copy. The buffer is allocated and
// freed inside the library. `str` may be null (after a move); null and empty both name no printer.
class FOLIO_SELECTOR_API zelk_str {
  public:
    zelk_str();
    explicit zelk_str(const wchar_t* source);
    zelk_str(const zelk_str& other);
    zelk_str(zelk_str&& other) noexcept;
    zelk_str& operator=(const zelk_str& other);
    zelk_str& operator=(zelk_str&& other) noexcept;
    ~zelk_str();

    bool empty() const { return str == nullptr || str[0] == L'\0'; }

    wchar_t* str = nullptr;
};

class FOLIO_SELECTOR_API Selector {
  public:
    Selector();
    Selector(const Selector&) = delete;
    Selector& operator=(const Selector&) = delete;
    virtual ~Selector();

    // Selects an installed printer (one the spooler can open). An empty or unknown name fails and keeps
    // the current selection.
    APIResult SelectPrinter(const zelk_str& printer);
    // The selected printer, or an empty string when none is selected.
    zelk_str GetSelectedPrinter();

  private:
    zelk_str selected_;
};

}  // namespace Quorvane::Folioprint
