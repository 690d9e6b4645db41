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
        // UNC forms that are no server's share: an empty host, a redirector provider's own form, WebDAV.
        {u"\\\\\\share\\x", true},
        {u"\\\\", true},
        {u"//", true},
        {u"///x", true},
        {u"\\\\/share/a.ps4", true},
        {u"\\\\;LanmanRedirector\\localhost\\PIPE\\x", true},
        {u"\\\\;LanmanRedirector\\server\\share\\a.ps4", true},
        {u"//;RdpDr/;:1/C$/a.ps4", true},
        {u"\\\\;", true},
        {u"\\\\host@SSL\\DavWWWRoot\\x.pdf", true},
        {u"\\\\host@ssl\\share\\x.pdf", true},
        {u"\\\\host@SSL@443\\share\\x", true},
        {u"\\\\host@8080\\share\\x", true},
        {u"\\\\host@0\\share", true},
        {u"\\\\host@SSL", true},
        {u"\\\\host\\DavWWWRoot\\x.pdf", true},
        {u"\\\\host\\davwwwroot", true},
        {u"//host/DAVWWWROOT./x", true},
        {u"\\\\host\\DavWWWRoot2\\x", false},
        {u"\\\\host\\share\\DavWWWRoot\\x", false},
        {u"\\\\host@\\share\\x", false},
        {u"\\\\host@x\\share\\x", false},
        {u"\\\\host;1\\share\\x", false},
        {u"\\\\SSL\\share\\x", false},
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

// COM and LPT make a port name with the digits 1 to 9 and, of the superscript digits, only with 1, 2 and 3.
TEST(DevicePathTest, OnlyDigitsAndTheSuperscriptsOneToThreeMakeAPortName) {
    struct DigitCase {
        char16_t digit;
        bool port;
    };
    const DigitCase digits[] = {
        {u'0', false},      {u'1', true},       {u'5', true},       {u'9', true},
        {u'\u2070', false}, {u'\u00B9', true},  {u'\u00B2', true},  {u'\u00B3', true},
        {u'\u2074', false}, {u'\u2075', false}, {u'\u2076', false}, {u'\u2077', false},
        {u'\u2078', false}, {u'\u2079', false}, {u'\u2081', false}, {u'\uFF11', false},
    };
    for (const DigitCase& c : digits) {
        for (const std::u16string prefix : {u"COM", u"LPT", u"com", u"Lpt"}) {
            for (const std::u16string form : {u"", u".pdf", u" .ps4"}) {
                const std::u16string path = u"C:\\Settings\\" + prefix + c.digit + form;
                EXPECT_EQ(c.port, IsDevicePath(path))
                    << std::string(prefix.begin(), prefix.end()) << " U+" << std::hex << int(c.digit);
            }
        }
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
