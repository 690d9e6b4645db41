// The printer selector library's exports: the selected printer and the choice among the product's printers.

#include "helper/selector/selector.h"

#include <windows.h>
#include <winspool.h>

#include <cwchar>
#include <new>
#include <utility>

#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint {

namespace {

// Allocation uses nothrow new, so a failure returns null rather than throwing. A non-empty source
// gets length + 2 zeroed characters: L"ab" becomes {a, b, 0, 0}.
wchar_t* CopyOf(const wchar_t* source) {
    if (source == nullptr || source[0] == L'\0') {
        return new (std::nothrow) wchar_t[1]{};
    }
    const size_t length = std::wcslen(source);
    auto* copy = new (std::nothrow) wchar_t[length + 2]{};
    if (copy) {
        std::wmemcpy(copy, source, length);
    }
    return copy;
}

// Null is the handle's "not open" value, and the holder closes the handle with ClosePrinter when
// it goes.
struct PrinterHandleTraits {
    using pointer = HANDLE;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer h) { return h != nullptr; }
    static void Close(pointer h) { ::ClosePrinter(h); }
};
using unique_hprinter = Platform::UniqueResource<PrinterHandleTraits>;

// Opens the printer only to learn whether the spooler knows the name, and closes it again on
// return. Success needs both a TRUE result and a non-null handle.
bool SpoolerCanOpen(const wchar_t* name) {
    unique_hprinter printer;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    return ::OpenPrinterW(const_cast<wchar_t*>(name), printer.put(), &defaults) && printer;
}

}  // namespace

zelk_str::zelk_str() : str(CopyOf(nullptr)) {}

zelk_str::zelk_str(const wchar_t* source) : str(CopyOf(source)) {}

zelk_str::zelk_str(const zelk_str& other) : str(CopyOf(other.str)) {}

zelk_str::zelk_str(zelk_str&& other) noexcept : str(std::exchange(other.str, nullptr)) {}

// The new buffer is made before the old one is freed. If that allocation fails, `str` ends up
// null, which empty() reads as no printer.
zelk_str& zelk_str::operator=(const zelk_str& other) {
    if (this != &other) {
        wchar_t* copy = CopyOf(other.str);
        delete[] str;
        str = copy;
    }
    return *this;
}

zelk_str& zelk_str::operator=(zelk_str&& other) noexcept {
    if (this != &other) {
        delete[] str;
        str = std::exchange(other.str, nullptr);
    }
    return *this;
}

zelk_str::~zelk_str() {
    delete[] str;
}

Selector::Selector() = default;

Selector::~Selector() = default;

// Each failure returns before `selected_` is touched, so the previous selection stays.
APIResult Selector::SelectPrinter(const zelk_str& printer) {
    if (printer.empty()) {
        return API_INVALID_ARGUMENT;
    }
    if (!SpoolerCanOpen(printer.str)) {
        return API_PRINTER_NOT_FOUND;
    }
    // After a failed nothrow allocation the copy's `str` is null. Only a copy that was allocated
    // replaces the selection.
    zelk_str copy(printer);
    if (copy.str == nullptr) {
        return API_OUT_OF_MEMORY;
    }
    selected_ = std::move(copy);
    return API_OK;
}

// Returned through the copy constructor. If that allocation fails, the caller gets a null `str`.
zelk_str Selector::GetSelectedPrinter() {
    return selected_;
}

}  // namespace Quorvane::Folioprint
