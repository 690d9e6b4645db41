// Requests as calls of Izelk_AddonHelper2: UTF-8 texts to BSTRs and back.

#include "tools/native_host/helper_calls.h"

#include "helper/dialog_owner.h"
#include "platform/text.h"

namespace Quorvane::Folioprint::NativeMessaging {

namespace {

using Platform::unique_bstr;

unique_bstr Bstr(const Value& argument) {
    const std::u16string text = Platform::Utf8ToUtf16(argument.text);
    return unique_bstr(::SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), UINT(text.size())));
}

std::string Text(const unique_bstr& text) {
    if (!text) {
        return {};
    }
    return Platform::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.get()), ::SysStringLen(text.get())));
}

SHORT Short(const Value& argument) {
    return static_cast<SHORT>(argument.number);  // the request reader checked the range
}

}  // namespace

HelperCalls::HelperCalls(Platform::unique_com<Izelk_AddonHelper2> helper, const CallingBrowser& browser)
    : helper_(std::move(helper)), browser_window_(browser.window) {
    SetInProcessCaller({browser.process});
}

HelperCalls::~HelperCalls() {
    SetInProcessCaller({});
}

CallResult HelperCalls::Call(Method method, std::span<const Value> arguments) {
    CallResult call;
    Izelk_AddonHelper2* helper = helper_.get();
    auto in = [&](size_t i) { return Bstr(arguments[i]); };
    unique_bstr out0;
    unique_bstr out1;
    SHORT number = 0;
    switch (method) {
        case Method::kSetDefPrinter:
            call.hr = helper->SetDefPrinter(in(0).get());
            break;
        case Method::kSetOpenPDF:
            call.hr = helper->SetOpenPDF(Short(arguments[0]));
            break;
        case Method::kSetPSFN:
            call.hr = helper->SetPSFN(in(0).get());
            break;
        case Method::kSetAlternateJobName:
            call.hr = helper->SetAlternateJobName(in(0).get());
            break;
        case Method::kStartMMF:
            call.hr = helper->StartMMF();
            break;
        case Method::kEndMMF:
            call.hr = helper->EndMMF();
            break;
        case Method::kSelectPrinter:
            call.hr = helper->SelectPrinter(in(0).get());
            break;
        case Method::kLog:
            call.hr = helper->Log(in(0).get());
            break;
        case Method::kWriteRegHKCU:
            call.hr = helper->WriteRegHKCU(in(0).get(), in(1).get(), in(2).get());
            break;
        case Method::kReadRegHKCU:
            call.hr = helper->ReadRegHKCU(in(0).get(), in(1).get(), out0.put());
            call.results[0].text = Text(out0);
            break;
        case Method::kWriteIntRegHKCU:
            call.hr = helper->WriteIntRegHKCU(in(0).get(), in(1).get(), Short(arguments[2]));
            break;
        case Method::kReadIntRegHKCU:
            // Left as it is when the key does not open: the reply then says 0.
            call.hr = helper->ReadIntRegHKCU(in(0).get(), in(1).get(), &number);
            call.results[0].number = number;
            break;
        case Method::kOpenPDF:
            call.hr = helper->OpenPDF(in(0).get());
            break;
        case Method::kIsPrintFinished:
            call.hr = helper->IsPrintFinished(&number);
            call.results[0].number = number;
            break;
        case Method::kDocProp:
            // An extension has no window handles: 0 is the browser's window, as Chrome named it.
            call.hr = helper->DocProp(
                arguments[0].number != 0 ? arguments[0].number
                                         : static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(browser_window_)));
            break;
        case Method::kPSFindFirst:
            call.hr = helper->PSFindFirst(in(0).get(), out0.put(), out1.put());
            call.results[0].text = Text(out0);
            call.results[1].text = Text(out1);
            break;
        case Method::kPSFindNext:
            call.hr = helper->PSFindNext(out0.put(), out1.put());
            call.results[0].text = Text(out0);
            call.results[1].text = Text(out1);
            break;
        case Method::kPSFindClose:
            call.hr = helper->PSFindClose();
            break;
        case Method::kUserPSDir:
            call.hr = helper->UserPSDir(out0.put());
            call.results[0].text = Text(out0);
            break;
        case Method::kNP2FP:
            call.hr = helper->NP2FP(in(0).get(), out0.put());
            call.results[0].text = Text(out0);
            break;
    }
    return call;
}

}  // namespace Quorvane::Folioprint::NativeMessaging
