// The rule for caller-supplied paths: which name a device or an object namespace and are never opened.

#include <gtest/gtest.h>

#include <string>

#include "platform/device_path.h"

namespace Quorvane::Folioprint::Platform {
namespace {

struct PathCase {
    const char16_t* path;
    bool refused;
};

TEST(DevicePathTest, DeviceNamespacesAndReservedNamesAreRefusedFilePathsAndSharesAllowed) {
    const PathCase cases[] = {
        // The local device namespace, in both spellings the system accepts.
        {u"\\\\.\\pipe\\x", true},
        {u"\\\\.\\pipe\\", true},
        {u"//./pipe/x", true},
        {u"\\\\./pipe\\x", true},
        {u"\\\\.\\C:\\Settings\\a.ps4", true},
        {u"\\\\.\\PhysicalDrive0", true},
        {u"\\\\.", true},
        {u"\\\\?", true},
        // The long-path prefix: only the long form of a drive path is a file path.
        {u"\\\\?\\C:\\Settings\\a.ps4", false},
        {u"\\\\?\\z:\\a.ps4", false},
        {u"\\\\?\\C:", true},
        {u"\\\\?\\C:/a.ps4", true},
        {u"\\\\?\\UNC\\server\\share\\a.ps4", true},
        {u"\\\\?\\GLOBALROOT\\Device\\NamedPipe\\x", true},
        {u"\\\\?\\pipe\\x", true},
        {u"//?/C:/a.ps4", true},
        // The object manager's own prefix.
        {u"\\??\\C:\\a.ps4", false},
        {u"\\??\\pipe\\x", true},
        {u"\\??\\UNC\\server\\share", true},
        // Reserved device names as the last component, any case, with or without an extension.
        {u"CON", true},
        {u"con", true},
        {u"C:\\Settings\\nul", true},
        {u"C:\\Settings\\NUL.ps4", true},
        {u"C:\\Settings\\Aux.tar.gz", true},
        {u"C:\\Settings\\prn ", true},
        {u"C:\\Settings\\CON  .ps4", true},
        {u"C:\\Settings\\con:stream", true},
        {u"C:NUL", true},
        {u"C:\\Settings\\COM1", true},
        {u"C:\\Settings\\com9.ps4", true},
        {u"C:\\Settings\\LPT5.printSetting3", true},
        {u"C:\\Settings\\LPT\u00B9", true},
        {u"C:\\Settings\\conin$", true},
        {u"C:/Settings/CONOUT$", true},
        {u"C:\\Settings\\", false},
        {u"C:\\Settings\\COM0", false},
        {u"C:\\Settings\\COM10", false},
        {u"C:\\Settings\\LPT", false},
        {u"C:\\Settings\\CONSOLE.ps4", false},
        {u"C:\\Settings\\NULL", false},
        {u"C:\\Settings\\x.CON", false},
        {u"C:\\CON\\a.ps4", false},
        {u"C:\\Settings\\Office.ps4", false},
        // The pipe and mailslot namespaces of any host, through the redirector: either separator, any case.
        {u"\\\\host\\PIPE\\x", true},
        {u"\\\\host\\pipe\\", true},
        {u"\\\\host\\pipe", true},
        {u"//host/Pipe/x", true},
        {u"\\\\localhost/MAILSLOT\\x", true},
        {u"\\\\10.0.0.1\\mailslot\\x", true},
        {u"\\\\host\\IPC$\\x", true},
        {u"\\\\host\\ipc$", true},
        {u"\\\\host\\PIPE.", true},
        {u"\\\\host\\pipe \\x", true},
        {u"\\\\host\\pipes\\x", false},
        {u"\\\\host\\share\\pipe\\x", false},
        {u"\\\\host\\IPC\\x", false},
        {u"\\\\pipe", false},
        {u"C:\\pipe\\x", false},
        // Plain UNC paths: output folders on shares are normal.
        {u"\\\\server\\share\\Settings\\a.ps4", false},
        {u"\\\\server\\share\\", false},
        {u"//server/share/a.ps4", false},
        {u"\\\\..\\share\\a.ps4", false},
        // Names and paths of every other kind.
        {u"", false},
        {u"Office", false},
        {u"..\\..\\Office.ps4", false},
        {u"/home/user/.config/Quorvane/a.ps4", false},
        {u"\\Settings\\a.ps4", false},
    };
    for (const PathCase& c : cases) {
        const std::u16string path(c.path);
        EXPECT_EQ(c.refused, IsDevicePath(path)) << std::string(path.begin(), path.end());
    }
}

// A zero ends the path for the system, which would then name what comes before it: the rule refuses it
// itself, whatever its callers check.
TEST(DevicePathTest, APathHoldingAZeroIsRefused) {
    using namespace std::string_literals;
    for (const std::u16string& path :
         {u"C:\\Settings\\a.ps4\0x"s, u"\0"s, u"a\0"s, u"\\\\server\\share\0\\a"s}) {
        EXPECT_TRUE(IsDevicePath(path)) << path.size();
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
