// The test seam of the file layer: the hook every ReadOnlyFile::Open asks first.

#include <utility>

#include "platform/files.h"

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

}  // namespace Quorvane::Folioprint::Platform
