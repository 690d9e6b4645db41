// sdk/job_record.h, the driver's C header, describes the record the helper writes: every field at the
// helper's offset and size, the same constants, and the same section names.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "helper/job_record.h"

// The C header beside the helper's: its record has the same name, so it lives in a namespace here.
namespace Sdk {
#include "sdk/job_record.h"
}  // namespace Sdk

namespace Quorvane::Folioprint {
namespace {

struct FieldPlace {
    const char* name;
    size_t sdk_offset;
    size_t sdk_size;
    size_t helper_offset;
    size_t helper_size;
};

#define FIELD(field)                                                                        \
    FieldPlace {                                                                            \
#field, offsetof(Sdk::ZELK_COMMON_MMF, field), sizeof(Sdk::ZELK_COMMON_MMF::field), \
            offsetof(::ZELK_COMMON_MMF, field), sizeof(::ZELK_COMMON_MMF::field)            \
    }

TEST(SdkJobRecordTest, EveryFieldLiesWhereTheHelperWritesIt) {
    const FieldPlace fields[] = {
        FIELD(version),    FIELD(flags),      FIELD(driver_008),       FIELD(settingsFile), FIELD(driver_418),
        FIELD(driver_620), FIELD(driver_624), FIELD(printFinished),    FIELD(driver_7B8),   FIELD(driver_7D8),
        FIELD(driver_7E0), FIELD(driver_7E8), FIELD(driver_7F0),       FIELD(openPdf),      FIELD(driver_7F8),
        FIELD(driver_A00), FIELD(driver_C08), FIELD(alternateJobName),
    };
    size_t covered = 0;
    for (const FieldPlace& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.sdk_offset, field.helper_offset);
        EXPECT_EQ(field.sdk_size, field.helper_size);
        covered += field.sdk_size;
    }
    EXPECT_EQ(covered, sizeof(::ZELK_COMMON_MMF));  // no field left out
    EXPECT_EQ(sizeof(Sdk::ZELK_COMMON_MMF), sizeof(::ZELK_COMMON_MMF));
    EXPECT_EQ(ZELK_COMMON_MMF_SIZE, sizeof(::ZELK_COMMON_MMF));
}

#undef FIELD

TEST(SdkJobRecordTest, ConstantsAreTheHelpers) {
    EXPECT_EQ(ZELK_COMMON_MMF_VERSION, kCommonMmfVersion);
    EXPECT_EQ(ZELK_COMMON_MMF_FLAG_SETTINGS_FILE, kCommonMmfFlagSettingsFile);
    EXPECT_EQ(ZELK_COMMON_MMF_FLAG_OPEN_PDF, kCommonMmfFlagOpenPdf);
    EXPECT_EQ(ZELK_COMMON_MMF_FLAG_ALTERNATE_JOB_NAME, kCommonMmfFlagAlternateJobName);
    EXPECT_EQ(ZELK_COMMON_MMF_TEXT_CHARS, kCommonMmfTextChars);
    EXPECT_EQ(std::wstring(L"" ZELK_COMMON_MMF_DEFAULT_PRINTER), std::wstring(kDefaultPrinterName));
    // A new record as the helper lays it down reads as the header's: version 605, open-PDF not given.
    ::ZELK_COMMON_MMF record;
    InitCommonMmf(&record);
    const auto* seen = reinterpret_cast<const Sdk::ZELK_COMMON_MMF*>(&record);
    EXPECT_EQ(Sdk::zelk_common_mmf_version_use(seen->version), Sdk::ZELK_COMMON_MMF_READABLE);
    EXPECT_EQ(seen->openPdf, ZELK_COMMON_MMF_OPEN_PDF_NOT_GIVEN);
    EXPECT_EQ(seen->flags, 0u);
}

// The driver forms the name the helper opens, and gives up where the helper does.
TEST(SdkJobRecordTest, NamesAreTheHelpers) {
    const struct {
        std::wstring printer;
        std::wstring user;
    } cases[] = {
        {L"PrinterX", L"bob"},
        {kDefaultPrinterName, L"alice"},
        {L"\x00C9tiquettes \x20AC", L"\x00E9mile"},
        {std::wstring(230, L'p'), L"bob"},  // 259 characters
        {std::wstring(231, L'p'), L"bob"},  // 260: too long
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer.size());
        const auto helper_formed = FormCommonMmfName(c.printer, c.user);
        const bool helper_fits = helper_formed.has_value();
        const std::wstring helper_name = helper_formed.value_or(std::wstring());
        uint16_t name[ZELK_COMMON_MMF_NAME_CHARS];
        const int sdk_fits = Sdk::zelk_common_mmf_form_name(
            name, std::size(name), reinterpret_cast<const uint16_t*>(c.printer.c_str()),
            reinterpret_cast<const uint16_t*>(c.user.c_str()));
        EXPECT_EQ(sdk_fits == 1, helper_fits);
        if (helper_fits) {
            EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(name)), helper_name);
        }
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint
