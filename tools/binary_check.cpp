/*
 * Reports, as a list of findings, how a binary print-settings file reads in the format the caller
 * has already recognised. It gives a note naming the format and version, then a warning or error
 * where the data ends before its items do. For the chunked format, a separate pass first walks the
 * chunk list over the raw bytes. Then, for every format, that format's reader runs over a stream
 * of the same bytes with a ShortReadWatch hooked into its item trace, which keeps the first item
 * that ran out. The reader's own result is discarded, and the file loader's verdict on the file at
 * `path` decides whether a short item is a warning or an error.
 */
#include "tools/binary_check.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/hex_text.h"
#include "settings/catalog/settings_folders.h"
#include "settings/files/chunked_format.h"
#include "settings/files/indexed_format.h"
#include "settings/files/inline_format.h"
#include "settings/files/record_fields.h"
#include "settings/files/settings_file_loader.h"
#include "settings/files/settings_file_stream.h"
#include "settings/model/settings_record.h"
#include "tools/settings_record_json.h"

namespace Quorvane::Folioprint::Tools {

namespace {

using PrintSettings::Finding;
using PrintSettings::SettingsFileStream;
using PrintSettings::SettingsRecord;
using PrintSettings::Severity;
using PrintSettings::TextPosition;
namespace Fields = PrintSettings::RecordFields;

// Renders a chunk tag as four characters, lowest byte first, with '?' for any byte outside
// printable ASCII; 0x00414243 gives "CBA?".
std::string Tag(uint32_t tag) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        text += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return text;
}

// The first item that ran out, by name and the byte it began at (when the reader reads the file itself).
struct RanOut {
    std::string item;
    // Left empty for chunked reads, whose item starts count within a chunk payload rather than the
    // file.
    std::optional<uint64_t> offset;
};

// Keeps the first item a reader reports as running out, through the trace callback the reader is
// handed; later reports change nothing. The callback captures `this`, so the watch has to stay in
// place and outlive the read it traces; a copy's callback would still write into the original.
class ShortReadWatch {
  public:
    // `in_file`: the items' offsets are the file's (not a chunk payload's), worth telling.
    explicit ShortReadWatch(bool in_file) {
        trace_ = [this, in_file](const Fields::Field& field, const Fields::ItemRead& read) {
            if (read.ran_out && !first_) {
                first_ = RanOut{RecordItemName(field), in_file ? std::optional(read.start) : std::nullopt};
            }
        };
    }
    // The pointer is to the member, so it is valid only while this watch lives.
    const Fields::ItemTrace* trace() const { return &trace_; }
    const std::optional<RanOut>& first() const { return first_; }

  private:
    Fields::ItemTrace trace_;
    std::optional<RanOut> first_;
};

// The chunk list as the reader walks it, looking for a chunk the file cuts short. The header's major version
// has been checked by then.
void CheckChunks(const std::string& bytes, std::vector<Finding>* findings) {
    // Uses its own stream, so the caller's stream is not moved. `size` is taken before the first
    // seek and serves as the file's length.
    SettingsFileStream stream =
        SettingsFileStream::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const uint64_t size = stream.Remaining();
    stream.Seek(PrintSettings::kChunkedHeaderSize);
    // Each chunk starts with a 4-byte declared payload length and then a 4-byte tag; `index`
    // counts the chunks already passed, for the messages.
    for (size_t index = 0;; ++index) {
        const uint64_t start = stream.position();
        if (start >= size) {
            findings->push_back({TextPosition{}, Severity::kWarning,
                                 "the file ends at byte " + std::to_string(size) +
                                     " without its CEND chunk, after " + std::to_string(index) + " chunks"});
            return;
        }
        const uint32_t declared = stream.ReadU32();
        const uint32_t tag = stream.ReadU32();
        if (tag == PrintSettings::kChunkTagEnd) {
            return;
        }
        // The reader ends its list at a chunk of tag 0 as at CEND; whatever follows is never read.
        if (tag == 0 && stream.position() <= size) {
            // Clamped to the file. For example, with size 200 and a tag-0 payload ending at 120,
            // 80 bytes are never read; a payload reaching past the end gives no count.
            const uint64_t after = std::min(size, stream.position() + declared);
            findings->push_back(
                {TextPosition{}, Severity::kWarning,
                 "chunk " + std::to_string(index) + " (at byte " + std::to_string(start) +
                     ") has tag 0: the reader ends the chunk list there, without a CEND chunk" +
                     (after < size
                          ? "; the " + std::to_string(size - after) + " bytes after it are never read"
                          : std::string())});
            return;
        }
        // Worked example: with size 100 and a chunk starting at byte 92 that declares 20, the
        // header ends at 100 and 100+20 > 100, so it holds 0 of 20 bytes. The min keeps that count
        // from wrapping.
        if (stream.position() + declared > size) {
            findings->push_back({TextPosition{}, Severity::kWarning,
                                 "the file ends inside chunk " + std::to_string(index) + " (" + Tag(tag) +
                                     ", at byte " + std::to_string(start) + "): it declares " +
                                     std::to_string(declared) + " bytes and holds " +
                                     std::to_string(size - std::min(size, stream.position()))});
            return;
        }
        // Payloads are skipped here; only their lengths are checked against the file.
        stream.Seek(stream.position() + declared);
    }
}

}  // namespace

std::vector<Finding> CheckBinaryFile(const std::u16string& path, const std::string& bytes,
                                     SettingsFileCode format) {
    std::vector<Finding> findings;
    // Each note is a finding of kNote severity with no text position.
    const auto note = [&](std::string message) {
        findings.push_back({TextPosition{}, Severity::kNote, message});
    };
    SettingsFileStream stream =
        SettingsFileStream::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    SettingsRecord record{};
    // The record only receives what the format reader reads, so that its trace runs; it is
    // released right after, unread.
    PrintSettings::InitSettingsRecord(&record);
    std::optional<RanOut> ran_out;
    // Names the container in the ran-out message; chunked reads say a chunk, since their item
    // offsets count within it.
    std::string where = "the file";
    if (format == kSettingsFileChunked) {
        // A short header is warned of, but the version is still read from whatever bytes there
        // are.
        if (bytes.size() < PrintSettings::kChunkedHeaderSize) {
            findings.push_back({TextPosition{}, Severity::kWarning,
                                "the file ends inside its " +
                                    std::to_string(PrintSettings::kChunkedHeaderSize) +
                                    "-byte header, at byte " + std::to_string(bytes.size())});
        }
        stream.Seek(kChunkedMagicSize);  // the version follows the magic
        const uint16_t major = stream.ReadU16();
        const uint16_t minor = stream.ReadU16();
        note("chunked binary settings format, version " + std::to_string(major) + "." +
             std::to_string(minor));
        // Only a major version this code knows gets the chunk walk and the item read; any other
        // leaves just the version note before the loader runs.
        if (major == PrintSettings::kChunkedMajorVersion) {
            CheckChunks(bytes, &findings);
            // False because the reader's item starts count within a chunk payload, so the message
            // gives no byte.
            ShortReadWatch watch(false);
            // Only where the file ran out matters here; the loader's own result is taken below.
            static_cast<void>(PrintSettings::ReadChunkedSettings(stream, &record, watch.trace()));
            ran_out = watch.first();
            where = "a DAT3 chunk";
        }
    } else if (format == kInlineVersion) {
        note("inline binary settings format, version " + HexNumber(format));
        ShortReadWatch watch(true);
        static_cast<void>(PrintSettings::ReadInlineSettings(stream, &record, watch.trace()));
        ran_out = watch.first();
    } else {
        // Any code that is neither chunked nor inline is taken as an indexed version, and its
        // fixed-part size is looked up from that code.
        note("indexed binary settings format, version " + HexNumber(format) + " (fixed part of " +
             std::to_string(PrintSettings::IndexedFixedPartSize(format)) + " bytes)");
        ShortReadWatch watch(true);
        static_cast<void>(PrintSettings::ReadIndexedSettings(stream, &record, format, watch.trace()));
        ran_out = watch.first();
    }
    PrintSettings::ReleaseSettingsRecord(&record);

    // What the loader makes of it decides whether the file loads at all.
    SettingsRecord loaded{};
    // The loader opens the file at `path` itself, rather than using `bytes`; its answer alone
    // decides whether the file counts as loading.
    const PrintSettings::LoaderResult result = PrintSettings::SettingsFileLoader(path.c_str(), loaded);
    PrintSettings::ReleaseSettingsRecord(&loaded);
    const bool loads = result == PrintSettings::kLoaded;
    // A short item is a warning when the file still loads, and an error when it does not.
    const Severity severity = loads ? Severity::kWarning : Severity::kError;
    if (ran_out) {
        findings.push_back(
            {TextPosition{}, severity,
             where + " ends inside the item " + ran_out->item +
                 (ran_out->offset ? " (at byte " + std::to_string(*ran_out->offset) + ")" : std::string()) +
                 ": it and the items after it read as zero or empty" +
                 (loads ? std::string() : "; the file does not load")});
    }
    // A load failure with no short item to explain it gets its own error, carrying the loader's
    // result as a number.
    if (!loads && !ran_out) {
        findings.push_back({TextPosition{}, Severity::kError,
                            "the file does not load (the reader answers " +
                                std::to_string(static_cast<int32_t>(result)) + ")"});
    }
    return findings;
}

}  // namespace Quorvane::Folioprint::Tools
