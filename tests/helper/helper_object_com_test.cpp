// The helper object's COM plumbing: creation, identity, reference and lock counting, IDispatch over the
// type library, and the construction and destruction markers.

#include <gtest/gtest.h>

#include <vector>

#include "helper/server_lock.h"
#include "tests/helper/helper_object_support.h"

using namespace helper_test;
using Quorvane::Folioprint::DefaultServerLockCount;
using Quorvane::Folioprint::ServerLockCount;
using Quorvane::Folioprint::SetServerLockCount;

namespace {

// Records the count after each change and whether the object's destructor had already run.
class RecordingLockCount : public ServerLockCount {
  public:
    // Raise pre-increments, so the first lock after construction is recorded as 1, and Lower
    // records the count after it has gone down.
    unsigned long Raise() override { return Note(++count_); }
    unsigned long Lower() override { return Note(--count_); }

    // One Step is added for each Raise or Lower: the count after that change, and whether the
    // destructor's marker had been captured by then.
    struct Step {
        unsigned long count;
        bool destroyed;
    };
    // Steps are kept in call order; the lock test reads entries 0 to 3 by position.
    std::vector<Step> steps;

  private:
    unsigned long Note(unsigned long count) {
        // The destroyed flag is only meaningful because the test clears DebugOutput before
        // creating the object, so an earlier object's destructor marker cannot show up here.
        steps.push_back({count, DebugOutput::Contains(L"Czelk_AddonHelper::~Czelk_AddonHelper")});
        return count;
    }
    unsigned long count_ = 0;
};

// Installs the recording counter for one scope and passes nullptr on leaving, so the counter is
// not reached after the test ends; the counter must be declared first so it outlives this guard.
class InstalledLockCount {
  public:
    explicit InstalledLockCount(ServerLockCount* counter) { SetServerLockCount(counter); }
    ~InstalledLockCount() { SetServerLockCount(nullptr); }
};

}  // namespace

TEST(HelperComTest, CreationRefusesNullResultAggregationAndOtherInterfaces) {
    // Snapshot of the default counter, taken before any object exists; the check after the failed
    // creation compares against it.
    const unsigned long locks = DefaultServerLockCount().Count();
    EXPECT_EQ(E_POINTER, Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2, nullptr));

    Helper outer;
    // A non-null sentinel, so the check that follows proves CreateInstance cleared the result on
    // failure rather than leaving it untouched.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, Czelk_AddonHelper::CreateInstance(outer.get(), IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);
    // The outer object is released before the lock comparison, since its own lock was not part of
    // the snapshot.
    outer.Reset();

    // A failed QueryInterface destroys the new object again: the lock count is back where it was.
    DebugOutput::Clear();
    object = reinterpret_cast<void*>(1);
    // IDispatch is refused by QueryInterface, as the identity test also shows, so creation
    // succeeds in constructing the object and then fails at the query.
    EXPECT_EQ(E_NOINTERFACE, Czelk_AddonHelper::CreateInstance(nullptr, IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(locks, DefaultServerLockCount().Count());
    EXPECT_TRUE(DebugOutput::ContainsInOrder(
        {L"Czelk_AddonHelper::Czelk_AddonHelper", L"Czelk_AddonHelper::~Czelk_AddonHelper"}));
}

TEST(HelperComTest, AnswersOnlyIUnknownAndItsInterfaceWithOneIdentity) {
    Helper helper;
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, helper->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(static_cast<IUnknown*>(helper.get()), unknown);
    Izelk_AddonHelper2* again = nullptr;
    ASSERT_EQ(S_OK, unknown->QueryInterface(IID_Izelk_AddonHelper2, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(helper.get(), again);
    // Plain counts: the test's reference, then one for each interface handed out.
    EXPECT_EQ(2u, again->Release());
    EXPECT_EQ(1u, unknown->Release());
    EXPECT_EQ(2u, helper->AddRef());
    EXPECT_EQ(1u, helper->Release());

    for (const IID* iid : {&IID_IDispatch, &IID_IClassFactory, &IID_IMarshal, &IID_ITypeInfo}) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, helper->QueryInterface(*iid, &object));
        EXPECT_EQ(nullptr, object);
    }
    EXPECT_EQ(E_POINTER, helper->QueryInterface(IID_IUnknown, nullptr));
}

TEST(HelperComTest, EachObjectHoldsOneServerLockGivenBackAfterItIsGone) {
    RecordingLockCount counter;
    InstalledLockCount installed(&counter);
    DebugOutput::Clear();
    {
        Helper helper;
        // Exactly one Raise has happened so far, and it came from constructing the object.
        ASSERT_EQ(1u, counter.steps.size());
        EXPECT_EQ(1u, counter.steps[0].count);
        // Construction raises after the constructor's marker.
        EXPECT_TRUE(DebugOutput::Contains(L"Czelk_AddonHelper::Czelk_AddonHelper"));
    }
    // Final release: an extra lock, the destructor, then the object's own lock, then the extra one.
    ASSERT_EQ(4u, counter.steps.size());
    // Step 1 is the extra lock, raised while the object still exists; step 2 is the object's own
    // lock, lowered after its destructor ran; step 3 is the extra lock given back.
    EXPECT_EQ(2u, counter.steps[1].count);
    EXPECT_FALSE(counter.steps[1].destroyed);
    EXPECT_EQ(1u, counter.steps[2].count);
    EXPECT_TRUE(counter.steps[2].destroyed);
    EXPECT_EQ(0u, counter.steps[3].count);
}

TEST(HelperComTest, DispatchMembersGoToTheTypeLibrary) {
    Helper helper;
    // The IDispatch methods are called on the implementation directly, because QueryInterface does
    // not hand out IDispatch.
    Czelk_AddonHelper* impl = helper.impl();

    UINT count = 0;
    EXPECT_EQ(S_OK, impl->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    EXPECT_EQ(E_POINTER, impl->GetTypeInfoCount(nullptr));

    ITypeInfo* info = nullptr;
    // The type info count is 1, so index 0 is the only valid index.
    EXPECT_EQ(DISP_E_BADINDEX, impl->GetTypeInfo(1, 0, &info));
    ASSERT_EQ(S_OK, impl->GetTypeInfo(0, 0, &info));
    ASSERT_NE(nullptr, info);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(IID_Izelk_AddonHelper2, attributes->guid));
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attributes);
    // Its vtable side: derived from IUnknown, oleautomation, the twenty methods after the three slots.
    HREFTYPE vtable_side = 0;
    ITypeInfo* interface_info = nullptr;
    // Index -1 asks a dual interface's dispatch type info for its vtable interface.
    ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable_side));
    ASSERT_EQ(S_OK, info->GetRefTypeInfo(vtable_side, &interface_info));
    ASSERT_EQ(S_OK, interface_info->GetTypeAttr(&attributes));
    EXPECT_EQ(TKIND_INTERFACE, attributes->typekind);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(20, attributes->cFuncs);
    // 23 slots are the three IUnknown methods plus the twenty interface methods; for example, 184
    // bytes with 8-byte pointers.
    EXPECT_EQ(23 * sizeof(void*), attributes->cbSizeVft);
    interface_info->ReleaseTypeAttr(attributes);
    interface_info->Release();
    info->Release();

    // DISPIDs 1 to 20 in the order of the interface.
    const wchar_t* const names[] = {
        L"SetDefPrinter",   L"SetOpenPDF",     L"SetPSFN",     L"SetAlternateJobName", L"StartMMF",
        L"EndMMF",          L"SelectPrinter",  L"Log",         L"WriteRegHKCU",        L"ReadRegHKCU",
        L"WriteIntRegHKCU", L"ReadIntRegHKCU", L"OpenPDF",     L"IsPrintFinished",     L"DocProp",
        L"PSFindFirst",     L"PSFindNext",     L"PSFindClose", L"UserPSDir",           L"NP2FP"};
    for (DISPID expected = 1; expected <= 20; ++expected) {
        // GetIDsOfNames takes an array of non-const LPOLESTR, hence the const_cast on the literal.
        LPOLESTR name = const_cast<LPOLESTR>(names[expected - 1]);
        DISPID id = 0;
        EXPECT_EQ(S_OK, impl->GetIDsOfNames(IID_NULL, &name, 1, 0, &id)) << names[expected - 1];
        EXPECT_EQ(expected, id) << names[expected - 1];
    }

    // Invoke reaches the methods through the vtable: IsPrintFinished before StartMMF gives 2.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    ::VariantInit(&result);
    // DISPID 14 is IsPrintFinished, the fourteenth name above; with no record started, it reports
    // 2, the same value the job record tests expect.
    EXPECT_EQ(S_OK, impl->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr));
    EXPECT_EQ(VT_I2, result.vt);
    EXPECT_EQ(2, result.iVal);
    ::VariantClear(&result);
}

TEST(HelperComTest, ReleasingTheObjectClosesAnOpenRecordAsEndMMFDoes) {
    Helper helper;
    ASSERT_EQ(S_OK, helper->StartMMF());
    DebugOutput::Clear();
    // This drops the last reference, so the object is destroyed here.
    helper.Reset();
    EXPECT_TRUE(DebugOutput::ContainsInOrder(
        {L"Czelk_AddonHelper::~Czelk_AddonHelper", L"Czelk_AddonHelper::EndMMF"}));
    const auto name =
        Quorvane::Folioprint::FormCommonMmfName(Quorvane::Folioprint::kDefaultPrinterName, UserName());
    ASSERT_TRUE(name);
    // A null handle means no handle to the section is still open anywhere, including the object's
    // own.
    EXPECT_EQ(nullptr, ::OpenFileMappingW(FILE_MAP_READ, FALSE, name->c_str()));  // the section is gone
}
