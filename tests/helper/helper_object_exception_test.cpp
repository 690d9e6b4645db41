// No exception leaves an operation: a fault thrown from any allocation inside it, of a type that is no
// std::exception at all, ends the operation with S_FALSE (or, for creation, a failure code).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "base/hex_text.h"
#include "tests/helper/helper_object_support.h"
#include "tests/platform/test_folder.h"

using namespace helper_test;

namespace {

// Thrown by the armed allocation; deliberately unrelated to std::exception.
struct InjectedFault {};

// Counts down allocations on this thread; the one that reaches zero throws. Zero means disarmed.
thread_local long g_allocations_until_fault = 0;
thread_local bool g_fault_thrown = false;

void* Allocate(std::size_t size) {
    if (g_allocations_until_fault > 0 && !DebugOutput::Capturing() && --g_allocations_until_fault == 0) {
        g_fault_thrown = true;
        throw InjectedFault{};
    }
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

bool IsOkOrFalse(HRESULT result) {
    return result == S_OK || result == S_FALSE;
}

// Runs `call` with the fault armed at its first allocation, then its second, and so on, until it runs
// through without meeting the fault; each run must answer S_OK or S_FALSE and leave no exception.
void FaultEveryAllocation(const char* what, const std::function<HRESULT()>& call) {
    for (long at = 1; at < 10000; ++at) {
        SCOPED_TRACE(std::string(what) + ", fault at allocation " + std::to_string(at));
        g_fault_thrown = false;
        g_allocations_until_fault = at;
        HRESULT result = E_FAIL;
        bool escaped = false;
        try {
            result = call();
        } catch (...) {
            escaped = true;
        }
        g_allocations_until_fault = 0;
        ASSERT_FALSE(escaped) << "an exception left the operation";
        EXPECT_TRUE(IsOkOrFalse(result)) << Quorvane::Folioprint::HexNumber(result, 8);
        if (!g_fault_thrown) {
            return;
        }
    }
    ADD_FAILURE() << what << " still allocates after 10000 allocations";
}

}  // namespace

TEST(ExceptionTest, NoExceptionOfAnyKindLeavesAnOperation) {
    Quorvane::Folioprint::Testing::TestFolder folder;
    folder.WriteFile(u"a.ps4", std::string("\x03\x00\x02\x00\x00\x00\x00\x00", 8));
    folder.WriteFile(u"b.json", "\xEF\xBB\xBF{\"PSName\": \"Bee\"}");
    const std::wstring path(folder.path().begin(), folder.path().end());

    Helper helper;
    const Bstr folder_text(path);
    const Bstr name_text(path + L"\\a.ps4");
    const Bstr key(L"Software\\Quorvane\\FolioExceptionTest");
    const Bstr value_name(L"Value");
    Bstr out;
    Bstr second;
    FaultEveryAllocation("SetPSFN", [&] { return helper->SetPSFN(name_text.get()); });
    FaultEveryAllocation("SetAlternateJobName", [&] { return helper->SetAlternateJobName(key.get()); });
    FaultEveryAllocation("StartMMF", [&] { return helper->StartMMF(); });
    FaultEveryAllocation("EndMMF", [&] { return helper->EndMMF(); });
    FaultEveryAllocation("NP2FP", [&] { return helper->NP2FP(name_text.get(), out.out()); });
    FaultEveryAllocation("PSFindFirst",
                         [&] { return helper->PSFindFirst(folder_text.get(), out.out(), second.out()); });
    FaultEveryAllocation("PSFindNext", [&] { return helper->PSFindNext(out.out(), second.out()); });
    FaultEveryAllocation("UserPSDir", [&] { return helper->UserPSDir(out.out()); });
    FaultEveryAllocation("WriteRegHKCU",
                         [&] { return helper->WriteRegHKCU(key.get(), value_name.get(), key.get()); });
    FaultEveryAllocation("ReadRegHKCU",
                         [&] { return helper->ReadRegHKCU(key.get(), value_name.get(), out.out()); });
    FaultEveryAllocation("SelectPrinter", [&] { return helper->SelectPrinter(key.get()); });
    FaultEveryAllocation("OpenPDF", [&] { return helper->OpenPDF(name_text.get()); });
    FaultEveryAllocation("DocProp", [&] { return helper->DocProp(0); });
    DeleteUserKey(L"Software\\Quorvane\\FolioExceptionTest");

    // Creation answers a failure code instead and leaves nothing behind.
    for (long at = 1; at < 100; ++at) {
        void* object = reinterpret_cast<void*>(1);
        g_fault_thrown = false;
        g_allocations_until_fault = at;
        HRESULT result = E_FAIL;
        bool escaped = false;
        try {
            result = Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2, &object);
        } catch (...) {
            escaped = true;
        }
        g_allocations_until_fault = 0;
        ASSERT_FALSE(escaped) << "an exception left CreateInstance at allocation " << at;
        if (!g_fault_thrown) {
            ASSERT_EQ(S_OK, result);
            static_cast<IUnknown*>(object)->Release();
            break;
        }
        EXPECT_TRUE(FAILED(result)) << at;
        EXPECT_EQ(nullptr, object) << at;
    }
}
