#include <iostream>

#include "platform/console.h"
#include "tools/settings_tool.h"

int main(int argc, char** argv) {
    using namespace Quorvane::Folioprint;
    // JSON documents go out byte for byte, text as UTF-8 with bare line feeds.
    Platform::UseBinaryStandardOutput();
    const int code = Tools::RunSettingsTool(Platform::CommandLineArguments(argc, argv), std::cout, std::cerr);
    std::cout.flush();
    return code;
}
