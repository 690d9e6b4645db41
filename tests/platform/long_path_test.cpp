// Long path forms: which stand for a plain path, and which plain path.

#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>

namespace Quorvane::Folioprint::Platform {
namespace {

// Narrows each UTF-16 unit to one char, which is enough for failure messages because every case
// here is ASCII.
std::string Shown(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

TEST(LongPathTest, DrivesAndSharesHaveAPlainFormOtherFormsNone) {
    // A long form, paired with the plain path it should map to, or nullopt when it has none.
    struct LongCase {
        std::u16string long_form;
        std::optional<std::u16string> plain;
    };
    const std::u16string folder = u"C:\\docs\\";
    // "C:\docs\" is 8 units. Adding 259 - 8 - 4 = 247 'x' units and the 4 units of ".pdf" gives
    // 259 units, which is accepted. The next case inserts one more 'x' to reach 260, which gives
    // none. On shares, "\\s\" plus 255 'y' units is also 259.
    const std::u16string longest = folder + std::u16string(259 - folder.size() - 4, u'x') + u".pdf";
    // Drive and UNC forms map to plain paths, and "UNC" is matched in either case. A trailing dot
    // or space, ".", "..", "...", an empty component or a forward slash gives none. Other
    // prefixes, and paths already plain, also give none.
    const LongCase cases[] = {
        {u"\\\\?\\C:\\docs\\Report.pdf", u"C:\\docs\\Report.pdf"},
        {u"\\\\?\\z:\\a.pdf", u"z:\\a.pdf"},
        {u"\\\\?\\C:\\", u"C:\\"},
        {u"\\\\?\\UNC\\server\\share\\a.pdf", u"\\\\server\\share\\a.pdf"},
        {u"\\\\?\\unc\\server\\share\\a.pdf", u"\\\\server\\share\\a.pdf"},
        {u"\\\\?\\C:\\docs\\...\\a.pdf", std::nullopt},
        {u"\\\\?\\" + longest, longest},
        {u"\\\\?\\" + folder + u"x" + longest.substr(folder.size()), std::nullopt},  // 260 units
        {u"\\\\?\\UNC\\s\\" + std::u16string(255, u'y'), u"\\\\s\\" + std::u16string(255, u'y')},  // 259
        {u"\\\\?\\UNC\\s\\" + std::u16string(256, u'y'), std::nullopt},
        // Components the plain form would read otherwise.
        {u"\\\\?\\C:\\docs\\a.pdf.", std::nullopt},
        {u"\\\\?\\C:\\docs\\a.pdf ", std::nullopt},
        {u"\\\\?\\C:\\docs.\\a.pdf", std::nullopt},
        {u"\\\\?\\C:\\docs\\..\\a.pdf", std::nullopt},
        {u"\\\\?\\C:\\docs\\.\\a.pdf", std::nullopt},
        {u"\\\\?\\C:\\docs\\\\a.pdf", std::nullopt},
        {u"\\\\?\\C:\\docs/x\\a.pdf", std::nullopt},
        {u"\\\\?\\UNC\\", std::nullopt},
        {u"\\\\?\\UNC\\server\\\\a.pdf", std::nullopt},
        // Not a drive or a share.
        {u"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\a.pdf", std::nullopt},
        {u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a.pdf", std::nullopt},
        {u"\\\\?\\C:", std::nullopt},
        {u"\\\\?\\C:a.pdf", std::nullopt},
        {u"\\\\?\\UNCX\\server\\share", std::nullopt},
        {u"\\??\\C:\\a.pdf", std::nullopt},
        {u"\\\\.\\C:\\a.pdf", std::nullopt},
        {u"C:\\docs\\a.pdf", std::nullopt},
        {u"", std::nullopt},
    };
    // Checked after the table is built, because the length cases only test the boundary if this
    // arithmetic holds.
    ASSERT_EQ(259u, longest.size());
    for (const LongCase& c : cases) {
        // The optionals are compared whole, so a plain path where none is wanted (or the reverse)
        // also fails.
        EXPECT_EQ(c.plain, PlainPathOfLongForm(c.long_form)) << Shown(c.long_form);
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::Platform
