// The helper object's creation, its twenty operations and its IDispatch members.

#include "helper/addon_helper_object.h"

#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <optional>
#include <utility>

#include "helper/dialog_owner.h"
#include "helper/out_bstr.h"
#include "helper/pdf_path.h"
#include "helper/pdf_shell.h"
#include "helper/properties_dialog.h"
#include "helper/registry_key_policy.h"
#include "helper/server_lock.h"
#include "helper/setting_change_broadcast.h"
#include "platform/device_path.h"
#include "platform/files.h"
#include "platform/win32/com_result.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/wide_text.h"
#include "settings/catalog/settings_folders.h"

using namespace Quorvane::Folioprint;
using Quorvane::Folioprint::Platform::kRegistryReadAccess;
using Quorvane::Folioprint::Platform::kRegistryWriteAccess;
using Quorvane::Folioprint::Platform::RegistryStore;
using Quorvane::Folioprint::Platform::ToU16;
using Quorvane::Folioprint::Platform::ToWide;

namespace {

using Platform::kPathCapacity;  // fixed path and printer-name buffers, terminating zero included

// What IsPrintFinished answers (the add-on's own numbers, in the type library's description).
enum PrintState : SHORT {
    kPrintRunning = 0,
    kPrintFinished = 1,
    kNoRecordStarted = 2,     // no StartMMF since the last EndMMF
    kRecordNotAvailable = 3,  // StartMMF could not open the record
};

// The text of a string argument: a null BSTR is the COM form of an empty string; text ends at the first
// zero.
std::wstring ArgumentText(BSTR argument) {
    return argument ? std::wstring(argument, std::wcslen(argument)) : std::wstring();
}

// No exception crosses the COM boundary: an allocation failure or any other exception inside an
// operation ends it with S_FALSE, and no failure code reaches the add-on.
template <typename Body>
HRESULT Guarded(Body body) {
    try {
        return body();
    } catch (...) {
        return S_FALSE;
    }
}

struct PrinterHandleTraits {
    using pointer = HANDLE;
    static pointer Invalid() { return nullptr; }
    static bool IsValid(pointer h) { return h != nullptr; }
    static void Close(pointer h) { ::ClosePrinter(h); }
};
using unique_hprinter = Platform::UniqueResource<PrinterHandleTraits>;

// The selected printer, or the product's printer when the selector names none.
std::wstring PrinterOf(Selector& selector) {
    const zelk_str selected = selector.GetSelectedPrinter();
    return selected.empty() ? std::wstring(kDefaultPrinterName) : std::wstring(selected.str);
}

HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

}  // namespace

// ---- life cycle -------------------------------------------------------------------------------------

Czelk_AddonHelper::Czelk_AddonHelper()
    : search_([](std::u16string_view line) { ::OutputDebugStringW(ToWide(line).c_str()); }) {
    ::OutputDebugStringA("Czelk_AddonHelper::Czelk_AddonHelper");
    RaiseServerLock();
}

Czelk_AddonHelper::~Czelk_AddonHelper() {
    ::OutputDebugStringA("Czelk_AddonHelper::~Czelk_AddonHelper");
    EndMMF();
    PSFindClose();
}

HRESULT Czelk_AddonHelper::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    Czelk_AddonHelper* helper = nullptr;
    try {
        helper = new Czelk_AddonHelper();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;  // nothing thrown leaves the server
    }
    return QueryNewObject(helper, riid, object);
}

void Czelk_AddonHelper::FinalRelease(Czelk_AddonHelper* self) noexcept {
    ServerLockCount& locks = GetServerLockCount();
    locks.Raise();
    delete self;
    locks.Lower();
}

// ---- job options and the shared record ----------------------------------------------------------------

HRESULT Czelk_AddonHelper::SetOpenPDF(SHORT choice) {
    open_pdf_ = choice >= 1 ? 1 : choice < -1 ? -1 : choice;
    return S_OK;
}

HRESULT Czelk_AddonHelper::SetPSFN(BSTR settings_file) {
    return Guarded([&] {
        // The driver takes the text as a path: a device path, refused as NP2FP refuses it, leaves the job
        // without a settings file.
        std::wstring text = ArgumentText(settings_file);
        if (Platform::IsDevicePath(ToU16(text))) {
            text.clear();
        }
        settings_file_ = std::move(text);
        return S_OK;
    });
}

HRESULT Czelk_AddonHelper::SetAlternateJobName(BSTR job_name) {
    return Guarded([&] {
        alternate_job_name_ = ArgumentText(job_name);
        return S_OK;
    });
}

HRESULT Czelk_AddonHelper::StartMMF() {
    ::OutputDebugStringA("Czelk_AddonHelper::StartMMF");
    return Guarded([&] {
        const std::wstring printer = PrinterOf(selector_);
        holder_.reset();
        // Values that do not fit their fields are never cut: nothing is published then.
        const bool fits =
            settings_file_.size() < kCommonMmfTextChars && alternate_job_name_.size() < kCommonMmfTextChars;
        holder_ = std::make_unique<JobRecordHolder>(printer, fits);
        ZELK_COMMON_MMF* record = holder_->record();
        if (!record) {
            return S_FALSE;
        }
        if (!settings_file_.empty()) {
            RewriteRecordField(record, kCommonMmfFlagSettingsFile,
                               [&] { (void)CopyToRecordField(record->settingsFile, settings_file_); });
        }
        if (open_pdf_ != -1) {
            RewriteRecordField(record, kCommonMmfFlagOpenPdf, [&] {
                *static_cast<volatile int32_t*>(&record->openPdf) = open_pdf_ != 0 ? 1 : 0;
            });
        }
        if (!alternate_job_name_.empty()) {
            RewriteRecordField(record, kCommonMmfFlagAlternateJobName, [&] {
                (void)CopyToRecordField(record->alternateJobName, alternate_job_name_);
            });
        }
        return S_OK;
    });
}

HRESULT Czelk_AddonHelper::EndMMF() {
    if (holder_) {
        ::OutputDebugStringA("Czelk_AddonHelper::EndMMF");
        holder_.reset();
    }
    return S_OK;
}

HRESULT Czelk_AddonHelper::IsPrintFinished(SHORT* state) {
    ::OutputDebugStringA("IsPrintFinished");
    if (state == nullptr) {
        return S_FALSE;
    }
    *state = kPrintRunning;
    if (!holder_) {
        ::OutputDebugStringA("IPF:no mmf");
        *state = kNoRecordStarted;
        return S_FALSE;
    }
    ZELK_COMMON_MMF* record = holder_->record();
    if (!record) {
        ::OutputDebugStringA("IPF:mmf not ok");
        *state = kRecordNotAvailable;
        return S_FALSE;
    }
    ::OutputDebugStringA("AlternateJobName is ");
    wchar_t name[kCommonMmfTextChars];
    std::wmemcpy(name, record->alternateJobName, kCommonMmfTextChars);
    name[kCommonMmfTextChars - 1] = L'\0';  // the driver's side may have left no terminator
    ::OutputDebugStringW(name);
    // One aligned 32-bit read; the driver writes this field from its own process.
    const uint32_t finished = *static_cast<volatile uint32_t*>(&record->printFinished);
    *state = finished != 0 ? kPrintFinished : kPrintRunning;
    return S_OK;
}

// ---- printers -------------------------------------------------------------------------------------------

HRESULT Czelk_AddonHelper::SetDefPrinter(BSTR printer_name) {
    return Guarded([&] {
        const std::wstring name = ArgumentText(printer_name);
        if (!::SetDefaultPrinterW(name.c_str())) {
            return S_FALSE;
        }
        // From a worker thread: windows that never answer cannot hold the server's only thread.
        BroadcastDefaultPrinterChange();
        return S_OK;
    });
}

HRESULT Czelk_AddonHelper::SelectPrinter(BSTR printer_name) {
    return Guarded([&] {
        const zelk_str name(ArgumentText(printer_name).c_str());
        return selector_.SelectPrinter(name) == API_OK ? S_OK : S_FALSE;
    });
}

namespace {

// The dialog runs a modal loop on the server's only thread, inside which COM delivers other calls, a DocProp
// of any object among them: one dialog at a time.
bool g_properties_dialog_open = false;

class PropertiesDialogTurn {
  public:
    PropertiesDialogTurn() { g_properties_dialog_open = true; }
    ~PropertiesDialogTurn() { g_properties_dialog_open = false; }
    PropertiesDialogTurn(const PropertiesDialogTurn&) = delete;
    PropertiesDialogTurn& operator=(const PropertiesDialogTurn&) = delete;
};

// A reference of the object's own while the dialog is open: a client's last release delivered inside the
// modal loop must not destroy the object under its own call. Given back last, once nothing of the object is
// used any more.
class SelfReference {
  public:
    explicit SelfReference(IUnknown* object) : object_(object) { object_->AddRef(); }
    ~SelfReference() { object_->Release(); }
    SelfReference(const SelfReference&) = delete;
    SelfReference& operator=(const SelfReference&) = delete;

  private:
    IUnknown* object_;
};

}  // namespace

HRESULT Czelk_AddonHelper::DocProp(LONGLONG parent_window) {
    if (g_properties_dialog_open) {
        return S_FALSE;
    }
    const SelfReference self(static_cast<Izelk_AddonHelper2*>(this));
    const PropertiesDialogTurn turn;
    return Guarded([&] {
        const std::wstring printer = PrinterOf(selector_);
        if (printer.size() >= kPathCapacity) {
            return S_FALSE;
        }
        wchar_t name[kPathCapacity] = {};
        std::wmemcpy(name, printer.data(), printer.size());
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        unique_hprinter handle;
        if (!::OpenPrinterW(name, handle.put(), &defaults) || !handle) {
            return S_FALSE;
        }
        // Any number may come in: only a window of the caller (or of its starter) owns the dialog.
        const HWND owner =
            AcceptedOwner(reinterpret_cast<HWND>(static_cast<INT_PTR>(parent_window)), CallerProcesses());
        ShowDocumentProperties(owner, handle.get(), name);
        return S_OK;
    });
}

// ---- debug output and the shell --------------------------------------------------------------------------

HRESULT Czelk_AddonHelper::Log(BSTR line) {
    ::OutputDebugStringW(line ? line : L"");
    return S_OK;
}

HRESULT Czelk_AddonHelper::OpenPDF(BSTR pdf_path) {
    return Guarded([&] {
        const std::wstring path = ArgumentText(pdf_path);
        if (!IsPdfPathToOpen(path)) {
            return S_OK;
        }
        // Only a file on disk, held open without delete sharing while the shell looks it up: it can be
        // neither replaced (by a folder named x.pdf, say) nor renamed meanwhile. The shell gets the path the
        // open reached, not the caller's text, which a link or junction swapped in between the two looks
        // could turn elsewhere; that path must pass the same rule.
        const Platform::ReadOnlyFile held = Platform::ReadOnlyFile::Open(ToU16(path));
        if (!held.IsOpen()) {
            return S_OK;
        }
        const std::optional<std::u16string> final_path = held.FinalPath();
        if (!final_path || !IsPdfPathToOpen(ToWide(*final_path))) {
            return S_OK;
        }
        OpenPdfWithShell(ToWide(*final_path));
        return S_OK;
    });
}

// ---- the user's registry ----------------------------------------------------------------------------------

HRESULT Czelk_AddonHelper::WriteRegHKCU(BSTR key, BSTR value_name, BSTR text) {
    return Guarded([&] {
        const std::wstring path = ArgumentText(key);
        const std::wstring name = ArgumentText(value_name);
        if (!IsAddonKey(path) || IsProductDirValue(path, name)) {
            return S_FALSE;
        }
        RegistryStore store;
        return store.Open(HKEY_CURRENT_USER, path, kRegistryWriteAccess) &&
                       store.WriteString(name, ArgumentText(text))
                   ? S_OK
                   : S_FALSE;
    });
}

HRESULT Czelk_AddonHelper::ReadRegHKCU(BSTR key, BSTR value_name, BSTR* text) {
    if (text == nullptr) {
        return S_FALSE;
    }
    OutBstr value(text);
    return Guarded([&] {
        const std::wstring path = ArgumentText(key);
        RegistryStore store;
        if (!IsAddonKey(path) || !store.Open(HKEY_CURRENT_USER, path, kRegistryReadAccess)) {
            return S_FALSE;
        }
        value.Set(store.ReadString(ArgumentText(value_name)));
        return S_OK;
    });
}

HRESULT Czelk_AddonHelper::WriteIntRegHKCU(BSTR key, BSTR value_name, SHORT number) {
    return Guarded([&] {
        const std::wstring path = ArgumentText(key);
        const std::wstring name = ArgumentText(value_name);
        if (!IsAddonKey(path) || IsProductDirValue(path, name)) {
            return S_FALSE;
        }
        RegistryStore store;
        const auto extended = static_cast<uint32_t>(static_cast<int32_t>(number));  // sign-extended
        return store.Open(HKEY_CURRENT_USER, path, kRegistryWriteAccess) && store.WriteNumber(name, extended)
                   ? S_OK
                   : S_FALSE;
    });
}

HRESULT Czelk_AddonHelper::ReadIntRegHKCU(BSTR key, BSTR value_name, SHORT* number) {
    if (number == nullptr) {
        return S_FALSE;
    }
    // A defined value on every path: across processes the out value is marshalled back whatever happens.
    *number = 0;
    return Guarded([&] {
        const std::wstring path = ArgumentText(key);
        RegistryStore store;
        if (!IsAddonKey(path) || !store.Open(HKEY_CURRENT_USER, path, kRegistryReadAccess)) {
            return S_FALSE;
        }
        *number = static_cast<SHORT>(store.ReadNumber(ArgumentText(value_name)) & 0xFFFF);  // the low 16 bits
        return S_OK;
    });
}

// ---- settings folders and the settings search -------------------------------------------------------------

HRESULT Czelk_AddonHelper::UserPSDir(BSTR* folder) {
    if (folder == nullptr) {
        return S_FALSE;
    }
    OutBstr found(folder);
    Guarded([&] {
        const std::optional<std::u16string> base = Platform::RoamingAppDataFolder();
        if (base) {
            if (const auto settings_dir = GetUserSettingsDir(*base, true)) {
                found.Set(ToWide(*settings_dir));
            }
        }
        return S_OK;
    });
    return S_OK;
}

HRESULT Czelk_AddonHelper::NP2FP(BSTR settings_name, BSTR* full_path) {
    if (full_path == nullptr) {
        return S_FALSE;
    }
    OutBstr resolved(full_path);
    return Guarded([&] {
        const std::wstring name = ArgumentText(settings_name);
        resolved.Set(name);
        if (name.size() >= kPathCapacity) {
            return S_FALSE;  // does not fit: not found
        }
        char16_t buffer[kPathCapacity] = {};
        std::copy(name.begin(), name.end(), buffer);
        if (!ResolveSettingsPath(buffer, kPathCapacity)) {
            return S_FALSE;
        }
        buffer[kPathCapacity - 1] = u'\0';
        resolved.Set(ToWide(buffer));
        return S_OK;
    });
}

namespace {

// Out-strings of the settings search: the entry found, or two empty strings.
HRESULT SetFound(const std::optional<SettingsFileEntry>& entry, OutBstr& path, OutBstr& display_name) {
    const HRESULT result = Guarded([&] {
        return entry && path.Set(ToWide(entry->path)) && display_name.Set(ToWide(entry->display_name))
                   ? S_OK
                   : S_FALSE;
    });
    if (result == S_OK) {
        return S_OK;
    }
    path.Clear();
    display_name.Clear();
    return S_FALSE;
}

}  // namespace

HRESULT Czelk_AddonHelper::PSFindFirst(BSTR folder, BSTR* path, BSTR* display_name) {
    ::OutputDebugStringA("Czelk_AddonHelper::PSFindFirst");
    if (path == nullptr || display_name == nullptr) {
        return S_FALSE;
    }
    OutBstr found_path(path);
    OutBstr found_name(display_name);
    std::optional<SettingsFileEntry> entry;
    Guarded([&] {
        entry = search_.First(ToU16(ArgumentText(folder)));
        if (entry) {
            ::OutputDebugStringW(ToWide(entry->display_name).c_str());
        }
        return S_OK;
    });
    if (!entry) {
        ::OutputDebugStringW(L"no file");
    }
    return SetFound(entry, found_path, found_name);
}

HRESULT Czelk_AddonHelper::PSFindNext(BSTR* path, BSTR* display_name) {
    ::OutputDebugStringA("Czelk_AddonHelper::PSFindNext");
    if (path == nullptr || display_name == nullptr) {
        return S_FALSE;
    }
    OutBstr found_path(path);
    OutBstr found_name(display_name);
    std::optional<SettingsFileEntry> entry;
    Guarded([&] {
        entry = search_.Next();
        if (entry) {
            ::OutputDebugStringW(ToWide(entry->display_name).c_str());
        }
        return S_OK;
    });
    return SetFound(entry, found_path, found_name);
}

HRESULT Czelk_AddonHelper::PSFindClose() {
    search_.Close();
    return S_OK;
}

// ---- IDispatch over the type library ---------------------------------------------------------------------

HRESULT Czelk_AddonHelper::EnsureTypeInfo(LCID lcid) {
    if (type_info_) {
        return S_OK;
    }
    Platform::unique_com<ITypeLib> library;
    HRESULT result = ::LoadRegTypeLib(LIBID_addon_helper2Lib, 1, 0, lcid, library.put());
    if (FAILED(result)) {
        // Not registered: the type library embedded in this module (resource TYPELIB 1).
        wchar_t module[MAX_PATH + 1] = {};
        const DWORD length = ::GetModuleFileNameW(ThisModule(), module, MAX_PATH);
        FOLIO_RETURN_HR_IF(TYPE_E_CANTLOADLIBRARY, length == 0 || length >= MAX_PATH);
        result = ::LoadTypeLibEx(module, REGKIND_NONE, library.put());
    }
    FOLIO_RETURN_IF_FAILED(result);
    return library.get()->GetTypeInfoOfGuid(IID_Izelk_AddonHelper2, type_info_.put());
}

HRESULT Czelk_AddonHelper::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 1;
    return S_OK;
}

HRESULT Czelk_AddonHelper::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) {
    if (index != 0) {
        return DISP_E_BADINDEX;
    }
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    const HRESULT result = EnsureTypeInfo(lcid);
    if (type_info_) {
        type_info_.get()->AddRef();
        *info = type_info_.get();
        return S_OK;
    }
    return result;
}

HRESULT Czelk_AddonHelper::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    const HRESULT result = EnsureTypeInfo(lcid);
    return type_info_ ? type_info_.get()->GetIDsOfNames(names, count, ids) : result;
}

HRESULT Czelk_AddonHelper::Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* exception, UINT* bad_argument) {
    const HRESULT loaded = EnsureTypeInfo(lcid);
    return type_info_ ? type_info_.get()->Invoke(static_cast<Izelk_AddonHelper2*>(this), member, flags,
                                                 params, result, exception, bad_argument)
                      : loaded;
}
