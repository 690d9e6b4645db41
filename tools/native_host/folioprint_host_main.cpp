// folioprint-host: the native messaging host. A browser starts it for an extension its manifest allows and
// speaks the protocol over standard input and output; every request is a call of one helper object that
// lives as long as the connection. By hand: --register / --unregister for the current user.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "helper/addon_helper_object.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/message_wait.h"
#include "platform/win32/program_path.h"
#include "platform/win32/wide_text.h"
#include "tools/native_host/calling_browser.h"
#include "tools/native_host/helper_calls.h"
#include "tools/native_host/host_manifest.h"
#include "tools/native_host/host_registration.h"
#include "tools/native_host/message_session.h"

using namespace Quorvane::Folioprint;
using namespace Quorvane::Folioprint::NativeMessaging;

namespace {

enum class ExitCode : int {
    kOk = 0,
    kRefused = 1,  // started by a caller that no manifest of this host names
    kUsage = 2,
    kFailed = 3,  // registration failed, the helper object could not be made, or memory ran out
    kUnsafe = 4,  // registration refused: the host's folders can be changed by others than the
                  // administrators (per machine), or a manifest's name is a reparse point
};

constexpr char kUsage[] =
    "usage: folioprint-host --register EXTENSION-ID...   register for the current user\n"
    "       folioprint-host --unregister                 remove that registration\n"
    "       folioprint-host --register-machine EXTENSION-ID...   register for every user (administrator;\n"
    "                                                    the package runs it)\n"
    "       folioprint-host --unregister-machine         remove that registration\n"
    "Browsers start the host themselves, for the extensions its manifests allow: Chrome and Edge with\n"
    "chrome-extension://ID/, Firefox with the manifest's path and the extension's id. An EXTENSION-ID is a\n"
    "Chromium extension id (32 letters a to p) or a Firefox add-on id (name@domain or {GUID}).\n"
    "exit codes: 0 done; 1 caller not allowed; 2 usage error; 3 failed; 4 registration refused (the host's\n"
    "folder or one above it can be changed by others than the administrators, or a manifest's name is a\n"
    "reparse point)\n";

// Standard input, read on a thread of its own while the apartment's thread waits dispatching its messages:
// whoever sends to the host's windows (a broadcast, COM's own window) is answered while the browser keeps
// the port open and idle. One read at a time, into the caller's buffer while it waits.
class PumpedStdin final : public ByteSource {
  public:
    PumpedStdin()
        : wanted_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          done_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        if (wanted_ && done_) {
            thread_.reset(::CreateThread(nullptr, 0, &PumpedStdin::ReadLoop, this, 0, nullptr));
        }
    }
    ~PumpedStdin() {
        if (thread_) {
            stopping_ = true;  // the thread waits for the next read: no read is under way
            ::SetEvent(wanted_.get());
            ::WaitForSingleObject(thread_.get(), INFINITE);
        }
    }
    PumpedStdin(const PumpedStdin&) = delete;
    PumpedStdin& operator=(const PumpedStdin&) = delete;

    size_t Read(char* buffer, size_t size) override {
        size_ = size > 0x10000000 ? 0x10000000 : DWORD(size);
        if (!thread_) {
            return ReadInput(buffer, size_);  // no thread to spare: read here, as a plain host would
        }
        buffer_ = buffer;
        got_ = 0;
        ::SetEvent(wanted_.get());
        if (!Platform::WaitDispatchingMessages(done_.get())) {
            ::WaitForSingleObject(done_.get(), INFINITE);  // the buffer is the thread's until it is done
        }
        return got_;
    }

  private:
    static DWORD ReadInput(char* buffer, DWORD size) {
        DWORD got = 0;
        if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, size, &got, nullptr)) {
            return 0;  // the browser closed its end
        }
        return got;
    }

    static DWORD WINAPI ReadLoop(void* self) {
        auto& source = *static_cast<PumpedStdin*>(self);
        while (::WaitForSingleObject(source.wanted_.get(), INFINITE) == WAIT_OBJECT_0 && !source.stopping_) {
            source.got_ = ReadInput(source.buffer_, source.size_);
            ::SetEvent(source.done_.get());
        }
        return 0;
    }

    Platform::unique_handle wanted_;
    Platform::unique_handle done_;
    Platform::unique_handle thread_;
    // Handed over through the two events: set by Read before `wanted_`, by the thread before `done_`.
    char* buffer_ = nullptr;
    DWORD size_ = 0;
    DWORD got_ = 0;
    std::atomic<bool> stopping_ = false;
};

class StdoutSink final : public ByteSink {
  public:
    bool Write(const char* bytes, size_t size) override {
        const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
        while (size > 0) {
            DWORD written = 0;
            if (!::WriteFile(out, bytes, DWORD(size), &written, nullptr) || written == 0) {
                return false;
            }
            bytes += written;
            size -= written;
        }
        return true;
    }
};

void Say(const std::string& line) {
    std::fprintf(stderr, "folioprint-host: %s\n", line.c_str());
}

ExitCode Serve(const CallingBrowser& browser) {
    const Platform::ComApartment apartment;
    if (FAILED(apartment.result())) {
        Say("COM cannot be initialised");
        return ExitCode::kFailed;
    }
    Platform::unique_com<Izelk_AddonHelper2> helper;
    if (FAILED(Czelk_AddonHelper::CreateInstance(nullptr, IID_Izelk_AddonHelper2,
                                                 reinterpret_cast<void**>(helper.put())))) {
        Say("the helper object cannot be created");
        return ExitCode::kFailed;
    }
    PumpedStdin input;
    StdoutSink output;
    {
        HelperCalls calls(std::move(helper), browser);
        (void)ServeMessages(input, output, calls);
    }  // the object goes here: an open job record is closed, a search ended
    return ExitCode::kOk;
}

ExitCode Run(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return ExitCode::kOk;
    }
    const bool machine = !arguments.empty() && arguments[0].ends_with("-machine");
    const Scope scope = machine ? Scope::kMachine : Scope::kUser;
    if (!arguments.empty() && (arguments[0] == "--register" || arguments[0] == "--register-machine")) {
        const auto allowed =
            ParseExtensionIds(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        if (!allowed) {
            Say(allowed.error().message);
            std::fputs(kUsage, stderr);
            return ExitCode::kUsage;
        }
        const auto registered = Register(scope, *allowed, Platform::ThisProgramPath());
        if (registered) {
            return ExitCode::kOk;
        }
        Say(registered.error().problem.message);
        return registered.error().failure == RegisterFailure::kRefused ? ExitCode::kUnsafe : ExitCode::kFailed;
    }
    if (!arguments.empty() && (arguments[0] == "--unregister" || arguments[0] == "--unregister-machine")) {
        if (arguments.size() != 1) {
            std::fputs(kUsage, stderr);
            return ExitCode::kUsage;
        }
        if (const auto unregistered = Unregister(scope, Platform::ThisProgramPath()); !unregistered) {
            Say(unregistered.error().message);
            return ExitCode::kFailed;
        }
        return ExitCode::kOk;
    }

    const auto caller = CallerFromArguments(arguments);
    if (!caller) {
        Say("not started by a browser");
        std::fputs(kUsage, stderr);
        return ExitCode::kUsage;
    }
    const std::wstring program = Platform::ThisProgramPath();
    if (!IsAllowed(*caller, KnownCallers(program.substr(0, program.rfind(L'\\') + 1)))) {
        Say("the caller " + caller->id + " is not named in this host's manifests");
        return ExitCode::kRefused;
    }
    return Serve(FindCallingBrowser(arguments));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) {
            arguments.push_back(Platform::WideToUtf8(argv[i]));
        }
        return static_cast<int>(Run(arguments));
    } catch (const std::exception& error) {  // out of memory: the one thing the standard library throws
        Say(std::string("stopped: ") + error.what());
        return static_cast<int>(ExitCode::kFailed);
    }
}
