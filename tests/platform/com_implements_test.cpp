// ComImplements: QueryInterface over the listed interfaces, the two kinds of count, the last Release and the
// object's own virtual slots after the interfaces'.

#include "platform/win32/com_implements.h"

#include <ocidl.h>
#include <oleidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvane::Folioprint::Platform {
namespace {

// Two interfaces with one IUnknown; the object notes its destruction.
class TwoInterfaces final
    : public ComImplements<TwoInterfaces, ComLifetime::kApartmentObject, IPersist, IOleWindow> {
  public:
    explicit TwoInterfaces(std::vector<std::string>* events) : events_(events) {}

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  private:
    // The destructor is private, so objects can only be deleted from inside the class; the friend
    // lets the template reach that destructor.
    friend ComImplements;
    virtual ~TwoInterfaces() { events_->push_back("destroyed"); }

    std::vector<std::string>* events_;
};

// Does something around the delete, as the helper object does with its extra server lock, and has a
// virtual function of its own, as the helper object has its IDispatch members.
class WithFinalRelease final
    : public ComImplements<WithFinalRelease, ComLifetime::kApartmentObject, IPersist> {
  public:
    explicit WithFinalRelease(std::vector<std::string>* events) : events_(events) {}
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    // The first slot after IPersist's four.
    virtual int STDMETHODCALLTYPE OwnSlot() { return 42; }

  private:
    friend ComImplements;
    ~WithFinalRelease() { events_->push_back("destroyed"); }
    // events_ is copied out first because self is gone after the delete; the "before",
    // "destroyed", "after" order shows the delete happens inside this function.
    static void FinalRelease(WithFinalRelease* self) noexcept {
        std::vector<std::string>* events = self->events_;
        events->push_back("before");
        delete self;
        events->push_back("after");
    }

    std::vector<std::string>* events_;
};

class ServerObject final : public ComImplements<ServerObject, ComLifetime::kServerObject, IClassFactory> {
  public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return E_NOTIMPL; }
};

TEST(ComImplementsTest, AnswersIUnknownAndTheListedInterfacesWithOneIdentity) {
    std::vector<std::string> events;
    auto* object = new TwoInterfaces(&events);
    IPersist* persist = object;
    IOleWindow* window = object;
    // The two interface pointers sit at different addresses, so the identity checks below can tell
    // the interfaces apart.
    ASSERT_NE(static_cast<void*>(persist), static_cast<void*>(window));
    object->AddRef();

    struct Case {
        IUnknown* asked;
        const IID* iid;
        void* expected;
    };
    const Case answered[] = {
        {persist, &IID_IUnknown, persist}, {window, &IID_IUnknown, persist},
        {persist, &IID_IPersist, persist}, {persist, &IID_IOleWindow, window},
        {window, &IID_IPersist, persist},  {window, &IID_IOleWindow, window},
    };
    // Mirrors the reference count: 1 after the AddRef above. Each successful QueryInterface keeps
    // one extra reference, so after the six cases it is 7.
    ULONG count = 1;
    for (const Case& c : answered) {
        void* result = nullptr;
        EXPECT_EQ(S_OK, c.asked->QueryInterface(*c.iid, &result));
        EXPECT_EQ(c.expected, result);
        // On the first pass count becomes 2 for the reference QueryInterface took, AddRef returns
        // 3, and the Release brings it back to 2.
        EXPECT_EQ(++count + 1, c.asked->AddRef()) << "QueryInterface adds one reference";
        c.asked->Release();
    }
    // Derived from a listed interface, or never listed: not answered.
    for (const IID* iid : {&IID_IPersistStream, &IID_IDispatch, &IID_IClassFactory, &IID_IOleInPlaceObject}) {
        // A non-null value is placed in result so the check can show that a refusal writes null.
        void* result = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, window->QueryInterface(*iid, &result));
        EXPECT_EQ(nullptr, result);
    }
    EXPECT_EQ(E_POINTER, persist->QueryInterface(IID_IUnknown, nullptr));

    // Releasing through persist takes the count from 7 down to 1 with no destruction in between.
    while (count > 1) {
        EXPECT_EQ(--count, persist->Release());
    }
    EXPECT_TRUE(events.empty());
    // The final reference goes through the other interface and still reaches zero, so both
    // interfaces share one count.
    EXPECT_EQ(0u, window->Release());
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, events);
}

TEST(ComImplementsTest, TheObjectsOwnVirtualsFollowTheInterfaceSlots) {
    std::vector<std::string> events;
    auto* object = new WithFinalRelease(&events);
    IPersist* persist = object;
    // IUnknown's three slots and GetClassID; no slot of the template's own comes between.
    using OwnSlotFunction = int(STDMETHODCALLTYPE*)(IPersist*);
    // The vtable pointer is the first word of the IPersist subobject. Slot 4 comes after
    // IUnknown's three slots and GetClassID, so it returns 42 only if OwnSlot directly follows
    // them.
    void** vtable = *reinterpret_cast<void***>(persist);
    EXPECT_EQ(42, reinterpret_cast<OwnSlotFunction>(vtable[4])(persist));
    // A new object starts at zero, so this AddRef and Release take it to 1 and back to 0, which
    // destroys it.
    object->AddRef();
    object->Release();
}

TEST(ComImplementsTest, CreationHandsOutANewObjectOrDestroysIt) {
    std::vector<std::string> events;
    void* result = nullptr;
    // On success the caller holds the one reference: AddRef returns 2, and two Releases destroy
    // the object.
    ASSERT_EQ(S_OK, TwoInterfaces::QueryNewObject(new TwoInterfaces(&events), IID_IOleWindow, &result));
    auto* window = static_cast<IOleWindow*>(result);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(2u, window->AddRef());
    EXPECT_EQ(1u, window->Release());
    EXPECT_EQ(0u, window->Release());
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, events);

    events.clear();
    result = reinterpret_cast<void*>(1);
    // On failure the object is destroyed and result is set to null, so nothing leaks.
    EXPECT_EQ(E_NOINTERFACE,
              TwoInterfaces::QueryNewObject(new TwoInterfaces(&events), IID_IDispatch, &result));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(std::vector<std::string>{"destroyed"}, events);
}

TEST(ComImplementsTest, TheLastReleaseGoesThroughTheObjectsFinalRelease) {
    std::vector<std::string> events;
    auto* object = new WithFinalRelease(&events);
    // A new object starts at zero references, so the first AddRef returns 1.
    EXPECT_EQ(1u, object->AddRef());
    EXPECT_EQ(2u, object->AddRef());
    EXPECT_EQ(1u, object->Release());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ((std::vector<std::string>{"before", "destroyed", "after"}), events);
}

TEST(ComImplementsTest, AServerObjectOnlyCountsAndOutlivesItsReferences) {
    // The object lives on the stack. Release reaching zero does not delete it, which is what lets
    // it be queried again below.
    ServerObject factory;
    EXPECT_EQ(1u, factory.AddRef());
    EXPECT_EQ(0u, factory.Release());
    // Still there: the runtime may take it again.
    void* result = nullptr;
    ASSERT_EQ(S_OK, factory.QueryInterface(IID_IClassFactory, &result));
    EXPECT_EQ(static_cast<IClassFactory*>(&factory), result);
    EXPECT_EQ(0u, factory.Release());
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
