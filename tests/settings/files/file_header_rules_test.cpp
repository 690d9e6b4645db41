// One file's first bytes as each caller of the header classifier takes them: the loader, the settings
// folders' probe and the settings object's probes.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "settings/catalog/settings_folders.h"
#include "settings/files/print_settings.h"
#include "settings/files/settings_file_loader.h"
#include "settings/model/file_signatures.h"
#include "settings/model/fixed_text.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/catalog/settings_locations.h"
#include "tests/settings/format_fixtures.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

using Testing::ByteWriter;
using Testing::TestFolder;

std::string Chunked(uint32_t second_word) {
    const std::string file = Testing::ChunkedFile(Testing::ChunkedPayloadItems().Build()).str();
    return ByteWriter().U32(kChunkedMagic).U32(second_word).str() + file.substr(kChunkedMagicSize);
}

// Whether the loader recognises the file: it stores the path of every file it recognises.
bool LoaderRecognises(const std::u16string& path) {
    SettingsRecord record{};
    static_cast<void>(SettingsFileLoader(path.c_str(), record));  // a reader's failure still recognised it
    const bool recognised = FieldText(record.FilePath) == path;
    ReleaseSettingsRecord(&record);
    return recognised;
}

// The callers differ on purpose in three places: the first indexed version (the loader reads it, the folders'
// probe neither lists nor finds it), the fourth byte of the chunked second word (only the settings object's
// probe passes over it) and the older binary formats (the settings object hands them to no reader).
TEST(FileHeaderRulesTest, EachCallerAtItsBoundaries) {
    Testing::SettingsLocations locations;  // no administrator file anywhere
    const TestFolder folder;
    struct Case {
        const char* what;
        std::string bytes;
        bool loader;
        uint32_t folders_code;
        FileFormat object_format;
    };
    const uint32_t fourth_byte_differs = kChunkedSecondMagic & kLowThreeBytes;
    const uint32_t third_byte_differs = kChunkedSecondMagic ^ 0x00010000;
    const Case cases[] = {
        {"below the first indexed version",
         Testing::HeaderWord(kIndexedFirstVersion - 1) + std::string(60, '\0'), false, kNotSettingsFile,
         kFormatUnknown},
        {"first indexed version", Testing::IndexedFile(kIndexedFirstVersion).Build().str(), true,
         kNotSettingsFile, kFormatUnknown},
        {"second indexed version", Testing::IndexedFile(0x20001).Build().str(), true, 0x20001,
         kFormatUnknown},
        {"last indexed version", Testing::IndexedFile(kIndexedLastVersion).Build().str(), true,
         kIndexedLastVersion, kFormatUnknown},
        {"after the last indexed version",
         Testing::HeaderWord(kIndexedLastVersion + 1) + std::string(60, '\0'), false, kNotSettingsFile,
         kFormatUnknown},
        {"inline", Testing::InlineItems().Build().str(), true, kInlineVersion, kFormatUnknown},
        {"chunked", Chunked(kChunkedSecondMagic), true, kSettingsFileChunked, kFormatChunked},
        {"chunked, fourth byte of the second word differs", Chunked(fourth_byte_differs), false,
         kNotSettingsFile, kFormatChunked},
        {"chunked, third byte of the second word differs", Chunked(third_byte_differs), false,
         kNotSettingsFile, kFormatUnknown},
        {"chunked magic cut after six bytes",
         ByteWriter().U32(kChunkedMagic).U32(kChunkedSecondMagic).str().substr(0, 6), false, kNotSettingsFile,
         kFormatUnknown},
        {"JSON document", Testing::JsonDocument(R"("PSComment": [])"), true, kSettingsFileJson, kFormatJson},
        {"byte-order mark alone: no whole first word", std::string(kByteOrderMark), false, kNotSettingsFile,
         kFormatUnknown},
    };
    const PrintSettings_impl settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string path = folder.WriteFile(u"probed", c.bytes);
        EXPECT_EQ(LoaderRecognises(path), c.loader);
        EXPECT_EQ(ProbeSettingsFile(path), c.folders_code);
        EXPECT_EQ(settings.ProbeFileType(path), c.object_format);
    }
}

// The stream probe reads the words as text numbers and compares the second whole with the low three bytes of
// the chunked second word: the number of the whole word is not the chunked format.
TEST(FileHeaderRulesTest, StreamProbeComparesTheWholeNumber) {
    const PrintSettings_impl settings;
    struct Case {
        uint32_t second;
        FileFormat format;
    };
    for (const Case c : {Case{kChunkedSecondMagic & kLowThreeBytes, kFormatChunked},
                         Case{kChunkedSecondMagic, kFormatUnknown},
                         Case{(kChunkedSecondMagic & kLowThreeBytes) + 1, kFormatUnknown}}) {
        std::istringstream in(std::to_string(kChunkedMagic) + " " + std::to_string(c.second));
        EXPECT_EQ(settings.ProbeStreamType(in), c.format) << c.second;
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
