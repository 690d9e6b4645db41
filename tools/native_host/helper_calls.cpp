// Requests as calls of Izelk_AddonHelper2, one call function a method, made from the method table: UTF-8
// texts to BSTRs and back.

#include "tools/native_host/helper_calls.h"

#include <tuple>
#include <utility>

#include "helper/dialog_owner.h"
#include "platform/text.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using Platform::unique_bstr;

// A params member as the interface takes it, alive until the call returns.
template <ValueKind kKind>
class InArgument;

template <>
class InArgument<ValueKind::kText> {
  public:
    InArgument(const Value& argument, HWND) {
        const std::u16string text = Platform::Utf8ToUtf16(argument.text);
        text_.reset(::SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), UINT(text.size())));
    }
    BSTR get() const { return text_.get(); }

  private:
    unique_bstr text_;
};

template <>
class InArgument<ValueKind::kShort> {
  public:
    InArgument(const Value& argument, HWND)
        : number_(static_cast<SHORT>(argument.number)) {}  // range checked
    SHORT get() const { return number_; }

  private:
    SHORT number_;
};

template <>
class InArgument<ValueKind::kWindow> {
  public:
    // An extension has no window handles: 0 is the browser's window, as Chrome named it.
    InArgument(const Value& argument, HWND browser_window)
        : window_(argument.number != 0 ? argument.number
                                       : static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(browser_window))) {}
    LONGLONG get() const { return window_; }

  private:
    LONGLONG window_;
};

// A result member's place, and the member it becomes.
template <ValueKind kKind>
class OutResult;

template <>
class OutResult<ValueKind::kText> {
  public:
    BSTR* put() { return text_.put(); }
    Value Read() const {
        Value result;
        if (text_) {
            result.text = Platform::Utf16ToUtf8(std::u16string_view(
                reinterpret_cast<const char16_t*>(text_.get()), ::SysStringLen(text_.get())));
        }
        return result;
    }

  private:
    unique_bstr text_;
};

template <>
class OutResult<ValueKind::kShort> {
  public:
    SHORT* put() { return &number_; }
    Value Read() const {
        Value result;
        result.number = number_;
        return result;
    }

  private:
    SHORT number_ = 0;  // what the reply says when the call leaves it alone
};

// Calls `call` with the method's params members, then a place for each result member, as its table row
// says.
template <Method kMethod, class Call>
CallResult Invoke(Call call, std::span<const Value> arguments, HWND browser_window) {
    return [&]<size_t... P, size_t... R>(std::index_sequence<P...>, std::index_sequence<R...>) {
        std::tuple<OutResult<InfoOf(kMethod).results()[R].kind>...> out;
        CallResult result;
        result.hr = call(InArgument<InfoOf(kMethod).params()[P].kind>(arguments[P], browser_window).get()...,
                         std::get<R>(out).put()...);
        ((result.results[R] = std::get<R>(out).Read()), ...);
        return result;
    }
    (std::make_index_sequence<InfoOf(kMethod).params().size()>(),
     std::make_index_sequence<InfoOf(kMethod).results().size()>());
}

using CallFunction = CallResult (*)(Izelk_AddonHelper2& helper, std::span<const Value> arguments,
                                    HWND browser_window);

// The interface method of each row of the table, by the row's name.
constexpr auto kCalls = std::to_array<CallFunction>({
#define FOLIO_HOST_METHOD(name, params, results, hr)                                                    \
    [](Izelk_AddonHelper2& helper, std::span<const Value> arguments, HWND browser_window) {             \
        return Invoke<Method::k##name>([&](auto... slots) { return helper.name(slots...); }, arguments, \
                                       browser_window);                                                 \
    },
#include "tools/native_host/host_methods.def"
#undef FOLIO_HOST_METHOD
});
static_assert(kCalls.size() == kMethods.size(), "a call for every method");

}  // namespace

HelperCalls::HelperCalls(Platform::unique_com<Izelk_AddonHelper2> helper, const CallingBrowser& browser)
    : helper_(std::move(helper)), browser_window_(browser.window) {
    SetInProcessCaller({browser.process});
}

HelperCalls::~HelperCalls() {
    SetInProcessCaller({});
}

CallResult HelperCalls::Call(Method method, std::span<const Value> arguments) {
    return kCalls[static_cast<size_t>(method)](*helper_.get(), arguments, browser_window_);
}

}  // namespace Quorvane::Folioprint::NativeMessaging
