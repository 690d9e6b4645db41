// The test seams of the file layer: the hooks every ReadOnlyFile::Open and every WriteWholeFile ask first.

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/whole_file.h"

namespace Quorvane::Folioprint::Platform {

namespace {

OpenFaultHook& Hook() {
    static OpenFaultHook hook;
    return hook;
}

}  // namespace

void SetOpenFaultHook(OpenFaultHook hook) {
    Hook() = std::move(hook);
}

OpenFault OpenFaultFor(std::u16string_view path) {
    const OpenFaultHook& hook = Hook();
    return hook ? hook(path) : OpenFault{};
}

namespace {

WriteFaultHook& WriteHook() {
    static WriteFaultHook hook;
    return hook;
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) {
    WriteHook() = std::move(hook);
}

std::string_view WritableBytes(std::u16string_view path, std::string_view bytes) {
    const WriteFaultHook& hook = WriteHook();
    const std::optional<size_t> limit = hook ? hook(path) : std::nullopt;
    return bytes.substr(0, std::min(bytes.size(), limit.value_or(bytes.size())));
}

}  // namespace Quorvane::Folioprint::Platform
