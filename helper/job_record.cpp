/*
 * Opens the shared job record through which the helper passes job options to the driver for one
 * printer and user. JobRecordHolder runs the steps in order: it reads the user name, joins it with
 * the printer into the section name, builds a security descriptor, and opens or creates the
 * section. A section it created is initialised here. An existing one with an older version is
 * dropped, so the holder keeps no record.
 */
#include "helper/job_record.h"

#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/win32/user_sid.h"

namespace Quorvane::Folioprint {

namespace {

using Platform::unique_hlocal;

constexpr wchar_t kSectionPrefix[] = L"zelk_common_mmf_s23rewsd_";
// FormCommonMmfName refuses any name of this many characters or more, so one unit is always left
// for the terminator.
constexpr size_t kSectionNameChars = 260;  // the name buffer, terminating zero included
constexpr DWORD kUserNameChars = 100;

// Output longer than 99 characters is cut by snprintf instead of overflowing the buffer.
void DebugOutCode(const char* format, unsigned long code) {
    char line[100];
    std::snprintf(line, sizeof(line), format, static_cast<unsigned>(code));
    ::OutputDebugStringA(line);
}

}  // namespace

Expected<std::wstring, SectionNameRefusal> FormCommonMmfName(const std::wstring& printer,
                                                             const std::wstring& user) {
    // For printer "P" and user "u" this gives the prefix followed by "P_u".
    std::wstring formed = kSectionPrefix + printer + L"_" + user;
    if (formed.size() >= kSectionNameChars) {
        return Unexpected{SectionNameRefusal::kTooLong};
    }
    // The name is later passed on as a C string, so a zero would silently shorten it to another
    // section's name.
    if (formed.find(L'\0') != std::wstring::npos) {
        return Unexpected{SectionNameRefusal::kEmbeddedZero};
    }
    return formed;
}

Expected<std::wstring, UserNameFailure> ReadCommonMmfUserName() {
    wchar_t buffer[kUserNameChars] = {};
    DWORD size = kUserNameChars;
    // On entry, size counts the terminator; the call fails when the name does not fit in the
    // buffer.
    if (!::GetUserNameW(buffer, &size)) {
        return Unexpected{UserNameFailure::kUnreadable};
    }
    if (buffer[0] == L'\0') {
        return Unexpected{UserNameFailure::kEmpty};
    }
    buffer[kUserNameChars - 1] = L'\0';
    return std::wstring(buffer);
}

Expected<std::vector<unsigned char>, SecurityFailure> BuildCommonMmfSecurity() {
    const std::wstring sid = Platform::CurrentUserSid();
    if (sid.empty()) {
        return Unexpected{SecurityFailure::kNoUser};
    }
    // Generic all for the user and LocalSystem; nobody else. Low label, no write-up.
    const std::wstring sddl = L"D:(A;;GA;;;" + sid + L")(A;;GA;;;SY)S:(ML;;NW;;;LW)";
    PSECURITY_DESCRIPTOR converted = nullptr;
    ULONG converted_size = 0;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &converted,
                                                                &converted_size)) {
        return Unexpected{SecurityFailure::kNotConverted};
    }
    // The owner frees the converted descriptor on every return, so the bytes are copied out below
    // before then.
    unique_hlocal owner(converted);
    const DWORD length = ::GetSecurityDescriptorLength(converted);
    // A length outside the converted size would make the copy read past what the conversion
    // returned.
    if (length == 0 || length > converted_size) {
        return Unexpected{SecurityFailure::kUnusableBytes};
    }
    const auto* bytes = static_cast<const unsigned char*>(converted);
    return std::vector<unsigned char>(bytes, bytes + length);
}

FieldCopy CopyToRecordField(wchar_t (&field)[kCommonMmfTextChars], const std::wstring& text) {
    // Example: with room for N units, at most N-1 characters fit, leaving the last unit for the
    // terminator.
    if (text.size() >= kCommonMmfTextChars) {
        return FieldCopy::kTooLong;
    }
    // Zeroing the whole field first leaves nothing of an earlier, longer value after the new text.
    std::wmemset(field, L'\0', kCommonMmfTextChars);
    std::wmemcpy(field, text.data(), text.size());
    return FieldCopy::kCopied;
}

std::wstring RecordFieldText(const wchar_t (&field)[kCommonMmfTextChars]) {
    // wcsnlen stops at the field's end when the other process left no terminator.
    return std::wstring(field, wcsnlen(field, kCommonMmfTextChars));
}

void InitCommonMmf(ZELK_COMMON_MMF* record) {
    std::memset(record, 0, sizeof(*record));
    record->version = kCommonMmfVersion;
    record->flags = 0;
    record->printFinished = 0;
    // -1 stands for "not set"; StartMMF writes this field only for a choice other than -1.
    record->openPdf = -1;
}

JobRecordSection OpenJobRecordSection(const wchar_t* name) {
    auto descriptor = BuildCommonMmfSecurity();
    if (!descriptor) {
        ::OutputDebugStringA("failed:SecurityDescriptr@MMF::init");
    }
    // When the descriptor could not be built, the section gets default security instead of
    // failing.
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor ? descriptor->data() : nullptr, TRUE};
    JobRecordSection section = JobRecordSection::Open(name, &attributes);
    switch (section.outcome()) {
        case JobRecordSection::Outcome::kNotCreated:
            DebugOutCode("failed to create mmf. gle=%u", section.error());
            ::OutputDebugStringA("no mmf");
            break;
        case JobRecordSection::Outcome::kNotMapped:
            DebugOutCode("Error@ux::MMF MapViewOfFile:gle=%u", section.error());
            break;
        case JobRecordSection::Outcome::kNotUsable:
            ::OutputDebugStringA("mmf not usable");
            break;
        case JobRecordSection::Outcome::kCreated:
        case JobRecordSection::Outcome::kOpened:
            break;
    }
    return section;
}

JobRecordHolder::JobRecordHolder(const std::wstring& printer, bool open) {
    if (!open) {
        return;
    }
    const auto user = ReadCommonMmfUserName();
    if (!user) {
        return;
    }
    const auto name = FormCommonMmfName(printer, *user);
    if (!name) {
        return;
    }
    section_ = OpenJobRecordSection(name->c_str());
    ZELK_COMMON_MMF* view = section_.get();
    if (!view) {
        return;  // the holder stays, without a record
    }
    // Only the creator initialises the record, so an open never resets another process's record.
    if (section_.created()) {
        InitCommonMmf(view);
    } else if (view->version < kCommonMmfVersion) {
        section_ = JobRecordSection();
    }
}

}  // namespace Quorvane::Folioprint
