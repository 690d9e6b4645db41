// folioprint-settings: the settings tool's program, over RunSettingsTool (tools/settings_tool.h).

#include <exception>
#include <iostream>

#include "platform/console.h"
#include "tools/settings_tool.h"

int main(int argc, char** argv) {
    using namespace Quorvane::Folioprint;
    try {
        // JSON documents go out byte for byte, text as UTF-8 with bare line feeds.
        Platform::UseBinaryStandardOutput();
        const Tools::ExitCode code =
            Tools::RunSettingsTool(Platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
        std::cout.flush();
        return static_cast<int>(code);
    } catch (const std::exception& error) {  // out of memory: the one thing the standard library throws
        std::cerr << "folioprint-settings: " << error.what() << '\n';
        return static_cast<int>(Tools::ExitCode::kFailed);
    }
}
