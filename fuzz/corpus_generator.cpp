// Writes the seed corpora of the fuzz targets, one folder per target, from the tests' own builders of
// settings files and settings sets. Run from the build: fuzz_corpus_generator fuzz/corpus

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/files/print_settings.h"
#include "tests/settings/byte_writer.h"
#include "tests/settings/filled_settings.h"
#include "tests/settings/format_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace Quorvane::Folioprint;
using Testing::ByteWriter;

// Every JSON seed starts with these three bytes, since the readers pass over the first three
// without looking at them.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Bytes(const ByteWriter& writer) {
    return writer.str();
}

// Puts kBom ahead of the JSON text, so the text starts at byte 3 where the reader begins.
std::string Document(std::string_view json) {
    return std::string(kBom).append(json);
}

// Gives an empty string for any result other than kResultOk, so a set that cannot be written still
// yields a seed and the generator does not stop.
std::string Written(const PrintSettings::PrintSettings_impl& settings) {
    std::ostringstream out;
    return settings.WriteJson(out) == PrintSettings::kResultOk ? out.str() : std::string();
}

// A set filled by Testing::FillSettings, the same filling that the reader targets read over.
std::string FilledDocument() {
    PrintSettings::PrintSettings_impl settings;
    Testing::FillSettings(settings);
    return Written(settings);
}

std::string DefaultDocument() {
    return Written(PrintSettings::PrintSettings_impl());
}

// Only an empty PSComment array; loader seeds reuse it where just the administrator choice or file
// is meant to differ.
const std::string kMinimal = Document(R"({"PSComment":[]})");
// Sets all four Administrator keys and also carries ordinary sections, so it serves both as an
// administrator file and as a settings document.
const std::string kAdministrator = Document(
    R"({"Administrator":{"NoSettingTabs":true,"PSFile":"user","PDFFileName":"fixed.pdf","OutputFolder":"out"},)"
    R"("PSComment":[[0,"administered"]],"Security":{"EditPermission":0},"General":{"OpenPDF":2}})");
const std::string kWithoutAdministrator = Document(R"({"PSComment":[],"Watermark":{}})");
// Holds values at their edges: a three-element PSComment entry, a repeated font, a fractional
// OpenPDF, an ID of 65537 (one past the 16-bit range) and 4294967295, the largest unsigned 32-bit
// value.
const std::string kSmallDocument = Document(
    R"({"PSName":"Small","PSVersion":70001,"PSComment":[[0,"a"],[1041,"b"],[1,2,3]],)"
    R"("General":{"PaperWidth":10,"OpenPDF":2.9,"OutputFolder":"C:\\out"},"Font":{"Fonts":["Arial","Arial"]},)"
    R"("PDFVersion":{"TrimBox":{"left":1.5},"ICCFileName":"sRGB"},"Notification":{"ID":65537,)"
    R"("V6":{"ID_High":4294967295,"PrintStart":"ps"}},"Addition":{"Int_Array":{"k":[]},"Bool":{"b":true}}})");

// The binary files of the three formats, as the tests build them.
std::vector<std::pair<std::string, std::string>> BinaryFiles() {
    std::vector<std::pair<std::string, std::string>> files = {
        {"inline", Bytes(Testing::InlineItems().Build())},
        {"chunked", Bytes(Testing::ChunkedFile(Testing::ChunkedPayloadItems().Build(), 7))},
    };
    // One indexed file per version; %x names them, so 0x20003 becomes "indexed-20003".
    for (uint32_t version : {0x20000u, 0x20003u, 0x20005u}) {
        // 32 bytes hold "indexed-", up to eight hex digits and the terminator.
        char name[32];
        std::snprintf(name, sizeof name, "indexed-%x", version);
        files.emplace_back(name, Bytes(Testing::IndexedFile(version).Build()));
    }
    // The chunks are appended one by one rather than through Testing::ChunkedFile, so that a
    // payload can stop early.
    ByteWriter chunks = Testing::ChunkedHeader(3, 1);
    Testing::AppendChunk(chunks, 0x58545845, ByteWriter().U32(1).U32(2));  // an unknown tag, kept
    Testing::AppendChunk(chunks, 0x33544144, Testing::ChunkedPayloadItems().Build(40));  // cut short
    files.emplace_back("chunked-partial", Bytes(chunks));
    return files;
}

// Writes each seed to root/target/name, making folders as needed, and remembers any failed write
// so main can try the rest and still exit with 1.
class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}

    void Add(std::string_view target, std::string_view name, std::string_view bytes) {
        const fs::path folder = root_ / target;
        fs::create_directories(folder);
        // Truncates any file of the same name, so running again replaces the seeds instead of
        // adding to them.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Also catches a file that did not open, since writing to an unopened stream sets its
        // failbit.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            failed_ = true;
        }
    }
    bool failed() const { return failed_; }

  private:
    fs::path root_;
    bool failed_ = false;
};

// The loader's input: the administrator choice, the administrator file's length and content, the file.
std::string LoaderInput(uint8_t administration, std::string_view administrator, std::string_view file) {
    std::string input;
    input.push_back(static_cast<char>(administration));
    input.push_back(static_cast<char>(administrator.size() & 0xFF));
    input.push_back(static_cast<char>(administrator.size() >> 8));
    return input.append(administrator).append(file);
}

// Puts the 32-bit index ahead of the block, in the order notification_name_fuzz reads it back with
// memcpy.
std::string NameBlockInput(int32_t index, const ByteWriter& block) {
    ByteWriter input;
    input.I32(index).Append(block);
    return input.str();
}

// Four names packed as the inline format stores them.
ByteWriter NameBlock(uint8_t count, std::vector<std::u16string> names, uint8_t first_byte = 0) {
    ByteWriter block;
    // Header: first_byte, a zero, then the count, which need not equal names.size(), so a seed can
    // announce more names than it stores.
    block.U8(first_byte).U8(0).U8(count);
    for (const auto& name : names) {
        // A length byte in code units, then the units; the cast keeps only the low eight bits of
        // the length.
        block.U8(static_cast<uint8_t>(name.size())).Units(name);
    }
    // Pads to 256 bytes; the min keeps the padding at zero when the names already run past 256,
    // and Truncate then cuts them back to the block's size.
    block.Zeros(256 - std::min<size_t>(block.size(), 256));
    block.Truncate(256);
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        // Exits with 2 for wrong usage, leaving 1 to mean a seed that failed to write.
        return 2;
    }
    Corpus corpus(argv[1]);
    const std::string filled = FilledDocument();
    const std::string defaults = DefaultDocument();

    // The loader: each format without administration, JSON documents under each administrator setting.
    for (const auto& [name, bytes] : BinaryFiles()) {
        corpus.Add("settings_file_loader_fuzz", name, LoaderInput(1, "", bytes));
    }
    corpus.Add("settings_file_loader_fuzz", "json", LoaderInput(0, "", kSmallDocument));
    // The traced reader gets the bare files, without the loader's three-byte prefix.
    for (const auto& [name, bytes] : BinaryFiles()) {
        corpus.Add("traced_read_fuzz", name, bytes);
    }
    corpus.Add("settings_file_loader_fuzz", "json-filled", LoaderInput(1, "", filled));
    corpus.Add("settings_file_loader_fuzz", "json-administered",
               LoaderInput(2, kAdministrator, kSmallDocument));
    corpus.Add("settings_file_loader_fuzz", "json-administrator-broken",
               LoaderInput(2, kWithoutAdministrator, kMinimal));
    corpus.Add("settings_file_loader_fuzz", "json-administrator-folder", LoaderInput(3, "", kMinimal));

    // Both JSON targets get the same six seeds; byte 0 of each is kBom's first byte, 0xEF, whose
    // low bit is 1, so json_round_trip_fuzz starts these seeds as merging reads.
    for (const char* target : {"json_reader_fuzz", "json_round_trip_fuzz"}) {
        corpus.Add(target, "filled", filled);
        corpus.Add(target, "defaults", defaults);
        corpus.Add(target, "minimal", kMinimal);
        corpus.Add(target, "small", kSmallDocument);
        corpus.Add(target, "administrator", kAdministrator);
        // Ends just before "V6", leaving the Notification object and the document open.
        corpus.Add(target, "cut-in-security", kSmallDocument.substr(0, kSmallDocument.find("\"V6\"")));
    }

    // Administrator files: a full one, one without the object, a non-object value, keys of the
    // wrong kinds and an array at the root.
    corpus.Add("administrator_fuzz", "full", kAdministrator);
    corpus.Add("administrator_fuzz", "without-administrator", kWithoutAdministrator);
    corpus.Add("administrator_fuzz", "not-an-object", Document(R"({"Administrator":[1],"PSComment":[]})"));
    corpus.Add("administrator_fuzz", "wrong-kinds",
               Document(R"({"Administrator":{"NoSettingTabs":1,"PSFile":5},"PSComment":[]})"));
    corpus.Add("administrator_fuzz", "root-array", Document(R"([{"Administrator":{}}])"));

    // Indexes 0 and 3 hit the first and last of four names, 4 the first past the count and -1 one
    // below zero; the target expects a stored name only for 0 <= index < count.
    const ByteWriter names = NameBlock(4, {u"PrintStart", u"PageStart", u"PageEnd", u"PrintEnd"});
    for (int32_t index : {0, 3, 4, -1}) {
        corpus.Add("notification_name_fuzz", "index-" + std::to_string(index), NameBlockInput(index, names));
    }
    corpus.Add("notification_name_fuzz", "three-names",
               NameBlockInput(2, NameBlock(3, {u"a", u"bc", u"def"})));
    // A count of four with only two names stored, and the first byte set to 1.
    corpus.Add("notification_name_fuzz", "first-byte-set", NameBlockInput(1, NameBlock(4, {u"a", u"b"}, 1)));
    // Seventy units is more than the 64-unit output buffer that notification_name_fuzz passes.
    corpus.Add("notification_name_fuzz", "long-name",
               NameBlockInput(1, NameBlock(2, {u"x", std::u16string(70, u'n')})));
    // 180 units of names cannot fit a 256-byte block, so Truncate cuts them before the block ends.
    corpus.Add("notification_name_fuzz", "past-the-block",
               NameBlockInput(1, NameBlock(2, {std::u16string(120, u'a'), std::u16string(60, u'b')})));

    corpus.Add("format_probe_fuzz", "json", kMinimal);
    corpus.Add("format_probe_fuzz", "chunked", Bytes(Testing::ChunkedHeader()));
    // Eight bytes set by hand, unlike the ChunkedHeader seed above.
    corpus.Add("format_probe_fuzz", "chunked-other-top-byte",
               Bytes(ByteWriter().U32(0x4C455AF0).U32(0x0033534B)));
    // The two words above as decimal text: 0x4C455AF0 is 1279613680 and 0x0033534B is 3363659.
    corpus.Add("format_probe_fuzz", "chunked-as-text", "1279613680 3363659");
    // kBom's three bytes taken as a little-endian number, 0xBFBBEF, written in decimal.
    corpus.Add("format_probe_fuzz", "mark-as-text", "12565487");
    corpus.Add("format_probe_fuzz", "indexed", Bytes(ByteWriter().U32(0x20001).U32(600)));
    corpus.Add("format_probe_fuzz", "inline", Bytes(ByteWriter().U32(0x20009).U32(600)));
    // Two of kBom's three bytes, shorter than any header.
    corpus.Add("format_probe_fuzz", "short", "\xEF\xBB");
    // Returns 1 when any seed failed to write, after trying every one.
    return corpus.failed() ? 1 : 0;
}
