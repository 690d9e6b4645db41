// The test seams of the file layer: the hooks every ReadOnlyFile::Open and every WriteWholeFile ask first.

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

std::optional<size_t> WriteFaultFor(std::u16string_view path) {
    const WriteFaultHook& hook = WriteHook();
    return hook ? hook(path) : std::nullopt;
}

}  // namespace Quorvane::Folioprint::Platform
