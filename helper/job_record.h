#pragma once

// The job record shared with the printer driver: one fixed-layout ZELK_COMMON_MMF in a named,
// page-file-backed section per printer and user. The driver and the helper each open it by name; nothing
// serialises the two sides.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"
#include "platform/win32/shared_section.h"
#include "platform/win32/unique_resource.h"

inline constexpr uint32_t kCommonMmfVersion = 605;
inline constexpr uint32_t kCommonMmfFlagSettingsFile = 0x00000002;
inline constexpr uint32_t kCommonMmfFlagOpenPdf = 0x00001000;
inline constexpr uint32_t kCommonMmfFlagAlternateJobName = 0x01000000;
inline constexpr size_t kCommonMmfTextChars = 260;  // each text field, terminating zero included

// The layout is binding for the driver: every offset below is checked.
struct ZELK_COMMON_MMF {
    uint32_t version;                               // 0x000
    uint32_t flags;                                 // 0x004
    wchar_t driver_008[kCommonMmfTextChars];        // 0x008
    wchar_t settingsFile[kCommonMmfTextChars];      // 0x210
    wchar_t driver_418[kCommonMmfTextChars];        // 0x418
    uint32_t driver_620;                            // 0x620
    wchar_t driver_624[200];                        // 0x624
    uint32_t printFinished;                         // 0x7B4, non-zero once the driver is done
    uint8_t driver_7B8[32];                         // 0x7B8
    uint64_t driver_7D8;                            // 0x7D8
    uint64_t driver_7E0;                            // 0x7E0
    uint64_t driver_7E8;                            // 0x7E8
    uint32_t driver_7F0;                            // 0x7F0
    int32_t openPdf;                                // 0x7F4: -1 not given, 0 no, 1 yes
    wchar_t driver_7F8[kCommonMmfTextChars];        // 0x7F8
    wchar_t driver_A00[kCommonMmfTextChars];        // 0xA00
    wchar_t driver_C08[kCommonMmfTextChars];        // 0xC08
    wchar_t alternateJobName[kCommonMmfTextChars];  // 0xE10
};

static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(ZELK_COMMON_MMF) == 4120);
static_assert(offsetof(ZELK_COMMON_MMF, version) == 0x000);
static_assert(offsetof(ZELK_COMMON_MMF, flags) == 0x004);
static_assert(offsetof(ZELK_COMMON_MMF, driver_008) == 0x008);
static_assert(offsetof(ZELK_COMMON_MMF, settingsFile) == 0x210);
static_assert(offsetof(ZELK_COMMON_MMF, driver_418) == 0x418);
static_assert(offsetof(ZELK_COMMON_MMF, driver_620) == 0x620);
static_assert(offsetof(ZELK_COMMON_MMF, driver_624) == 0x624);
static_assert(offsetof(ZELK_COMMON_MMF, printFinished) == 0x7B4);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7B8) == 0x7B8);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7D8) == 0x7D8);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7E0) == 0x7E0);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7E8) == 0x7E8);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7F0) == 0x7F0);
static_assert(offsetof(ZELK_COMMON_MMF, openPdf) == 0x7F4);
static_assert(offsetof(ZELK_COMMON_MMF, driver_7F8) == 0x7F8);
static_assert(offsetof(ZELK_COMMON_MMF, driver_A00) == 0xA00);
static_assert(offsetof(ZELK_COMMON_MMF, driver_C08) == 0xC08);
static_assert(offsetof(ZELK_COMMON_MMF, alternateJobName) == 0xE10);

namespace Quorvane::Folioprint {

// The printer whose record is used when the selector names none.
inline constexpr wchar_t kDefaultPrinterName[] = L"Quorvane Folioprint 7.5";

enum class SectionNameRefusal : uint8_t {
    kTooLong,       // more than the name buffer's 259 characters
    kEmbeddedZero,  // the driver's name would end early
};

// The section name for a printer and a user; the driver forms it the same way, in a 260-character buffer.
[[nodiscard]] Expected<std::wstring, SectionNameRefusal> FormCommonMmfName(const std::wstring& printer,
                                                                           const std::wstring& user);

enum class UserNameFailure : uint8_t {
    kUnreadable,  // the system did not give it (for one, longer than the 100 characters read)
    kEmpty,
};

// The user name as the section name uses it (read into 100 characters).
[[nodiscard]] Expected<std::wstring, UserNameFailure> ReadCommonMmfUserName();

enum class SecurityFailure : uint8_t {
    kNoUser,         // the current user's SID is unknown
    kNotConverted,   // the system did not build the descriptor
    kUnusableBytes,  // it answered a descriptor whose length does not fit what it gave
};

// The section's security descriptor, self-relative: full access for the current user and LocalSystem
// only, and a low mandatory label (no write-up) so that the driver's code in a low-integrity process can
// still open it.
[[nodiscard]] Expected<std::vector<unsigned char>, SecurityFailure> BuildCommonMmfSecurity();

enum class [[nodiscard]] FieldCopy : uint8_t{
    kCopied,
    kTooLong,  // the field is untouched
};

// Copies `text` (without embedded zeros) into a text field of 260 characters with its terminating zero and
// zero-fills the rest.
FieldCopy CopyToRecordField(wchar_t (&field)[kCommonMmfTextChars], const std::wstring& text);

// Rewrites one of the helper's fields: its flag is cleared, `write` fills the field, and the flag is set
// again, so that a driver polling the record never sees the flag over an empty or half-written field, even
// where an earlier StartMMF left it set. The other bits belong to the driver's process, which may change
// them at the same moment: one interlocked AND and one OR (each a full barrier) lose none of them.
template <typename Write>
void RewriteRecordField(ZELK_COMMON_MMF* record, uint32_t flag, Write write) {
    auto* flags = reinterpret_cast<volatile LONG*>(&record->flags);
    ::InterlockedAnd(flags, static_cast<LONG>(~flag));
    write();
    ::InterlockedOr(flags, static_cast<LONG>(flag));
}

// A record text field as a string, up to its first zero or the field's end.
std::wstring RecordFieldText(const wchar_t (&field)[kCommonMmfTextChars]);

// The record's section, opened under `name` with the record's security (BuildCommonMmfSecurity). Each
// failure writes its debug marker; the driver's side opens it the same way.
using JobRecordSection = Platform::SharedSection<ZELK_COMMON_MMF>;
[[nodiscard]] JobRecordSection OpenJobRecordSection(const wchar_t* name);

// The helper's hold on one printer's record, from StartMMF to EndMMF.
class JobRecordHolder {
  public:
    // Opens (or creates) the record of `printer` for the current user. A new record gets its initial
    // values; an existing one older than version 605 is closed again. With `open` false (values that would
    // not fit) nothing is opened: the holder exists without a record.
    JobRecordHolder(const std::wstring& printer, bool open);

    // The record, or null when it is not available.
    ZELK_COMMON_MMF* record() const noexcept { return section_.get(); }

  private:
    JobRecordSection section_;
};

// Lays down the values of a new record: version 605, flags 0, open-PDF -1, zero everywhere else.
void InitCommonMmf(ZELK_COMMON_MMF* record);

}  // namespace Quorvane::Folioprint
