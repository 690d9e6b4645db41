// com_client: the browser add-on's side of one print through the add-on helper. Lists the settings files of
// a folder, turns a settings name into a full path, publishes the job options to the printer driver, waits
// until the driver has finished the job and closes the job record.
//
//   com_client FOLDER SETTINGS
//
// Exit codes: 0 the job finished; 1 a step failed (the line before says which); 2 usage error.

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>
#include <string>

// From sdk/: Izelk_AddonHelper2 and its GUIDs. <initguid.h> first makes this file define the GUIDs; every
// other file of a program that includes addon_helper.h only declares them.
#include <initguid.h>

#include "addon_helper.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr DWORD kPollMs = 250;
constexpr DWORD kJobBoundMs = 120000;  // give up waiting for the driver after two minutes

// A BSTR owned by the caller: the helper allocates every out-string, the caller frees it.
class Bstr {
  public:
    Bstr() = default;
    explicit Bstr(const wchar_t* text) : text_(::SysAllocString(text)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(text_); }

    BSTR get() const { return text_; }
    BSTR* put() {  // for an out-parameter: the previous text is freed first
        ::SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    std::string utf8() const {
        const int length = static_cast<int>(::SysStringLen(text_));
        std::string text(::WideCharToMultiByte(CP_UTF8, 0, text_, length, nullptr, 0, nullptr, nullptr),
                         '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text_, length, text.data(), static_cast<int>(text.size()), nullptr,
                              nullptr);
        return text;
    }

  private:
    BSTR text_ = nullptr;
};

// COM on this thread as a single-threaded apartment, as in the browser's add-on.
class Apartment {
  public:
    Apartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment() {
        if (SUCCEEDED(result_)) {
            ::CoUninitialize();
        }
    }
    HRESULT result() const { return result_; }

  private:
    HRESULT result_;
};

int Failed(const char* step, HRESULT result) {
    std::printf("%s failed: 0x%08lX\n", step, static_cast<unsigned long>(result));
    return 1;
}

// Every settings file of the folder with its display name. S_FALSE from PSFindFirst or PSFindNext ends the
// list (two empty strings); PSFindClose ends the search either way.
void ListSettings(Izelk_AddonHelper2* helper, const wchar_t* folder) {
    const Bstr where(folder);
    Bstr path;
    Bstr name;
    for (HRESULT found = helper->PSFindFirst(where.get(), path.put(), name.put()); found == S_OK;
         found = helper->PSFindNext(path.put(), name.put())) {
        std::printf("settings file: %s (%s)\n", name.utf8().c_str(), path.utf8().c_str());
    }
    helper->PSFindClose();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: com_client FOLDER SETTINGS\n", stderr);
        return 2;
    }
    const Apartment apartment;
    if (FAILED(apartment.result())) {
        return Failed("CoInitializeEx", apartment.result());
    }

    // The helper runs in a process of its own; the COM runtime starts it on the first creation.
    ComPtr<Izelk_AddonHelper2> helper;
    HRESULT result =
        ::CoCreateInstance(CLSID_zelk_AddonHelper, nullptr, CLSCTX_LOCAL_SERVER, IID_Izelk_AddonHelper2,
                           reinterpret_cast<void**>(helper.GetAddressOf()));
    if (FAILED(result)) {
        return Failed("CoCreateInstance", result);
    }

    ListSettings(helper.Get(), argv[1]);

    // A bare settings name is looked up in the settings folders; S_FALSE hands the name back unchanged.
    const Bstr settings_name(argv[2]);
    Bstr settings_path;
    if (helper->NP2FP(settings_name.get(), settings_path.put()) != S_OK) {
        std::printf("no settings file named %s\n", settings_name.utf8().c_str());
        return 1;
    }
    std::printf("settings: %s\n", settings_path.utf8().c_str());

    // The job options stay in the object until StartMMF publishes them in the printer's job record.
    const Bstr job_name(L"Quarterly report");
    helper->SetPSFN(settings_path.get());
    helper->SetOpenPDF(0);
    helper->SetAlternateJobName(job_name.get());
    if (helper->StartMMF() != S_OK) {
        std::puts("the job record is not available");
        return 1;
    }

    // Here the add-on prints the page to the selected printer; the driver reads the options and, when the
    // PDF is written, marks the job finished.
    std::puts("printing");
    std::fflush(stdout);

    SHORT finished = 0;
    for (DWORD waited = 0;; waited += kPollMs) {
        if (helper->IsPrintFinished(&finished) != S_OK) {
            std::printf("no job record (%d)\n", finished);  // 2 none started, 3 not available
            return 1;
        }
        if (finished == 1) {
            break;
        }
        if (waited >= kJobBoundMs) {
            std::puts("the driver did not finish the job");
            helper->EndMMF();
            return 1;
        }
        ::Sleep(kPollMs);
    }
    std::puts("finished");
    helper->EndMMF();
    return 0;  // releasing the last object lets the server end about a second later
}
