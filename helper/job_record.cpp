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
constexpr size_t kSectionNameChars = 260;  // the name buffer, terminating zero included
constexpr DWORD kUserNameChars = 100;

void DebugOutCode(const char* format, unsigned long code) {
    char line[100];
    std::snprintf(line, sizeof(line), format, static_cast<unsigned>(code));
    ::OutputDebugStringA(line);
}

}  // namespace

bool FormCommonMmfName(const std::wstring& printer, const std::wstring& user, std::wstring* name) {
    std::wstring formed = kSectionPrefix + printer + L"_" + user;
    if (formed.size() >= kSectionNameChars || formed.find(L'\0') != std::wstring::npos) {
        return false;
    }
    *name = std::move(formed);
    return true;
}

bool ReadCommonMmfUserName(std::wstring* user) {
    wchar_t buffer[kUserNameChars] = {};
    DWORD size = kUserNameChars;
    if (!::GetUserNameW(buffer, &size) || buffer[0] == L'\0') {
        return false;
    }
    buffer[kUserNameChars - 1] = L'\0';
    *user = buffer;
    return true;
}

std::unique_ptr<unsigned char[]> BuildCommonMmfSecurity(size_t* size) {
    *size = 0;
    const std::wstring sid = Platform::CurrentUserSid();
    if (sid.empty()) {
        return nullptr;
    }
    // Generic all for the user and LocalSystem; nobody else. Low label, no write-up.
    const std::wstring sddl = L"D:(A;;GA;;;" + sid + L")(A;;GA;;;SY)S:(ML;;NW;;;LW)";
    PSECURITY_DESCRIPTOR converted = nullptr;
    ULONG converted_size = 0;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &converted,
                                                                &converted_size)) {
        return nullptr;
    }
    unique_hlocal owner(converted);
    const DWORD length = ::GetSecurityDescriptorLength(converted);
    if (length == 0 || length > converted_size) {
        return nullptr;
    }
    auto buffer = std::make_unique<unsigned char[]>(length);  // zero-filled
    std::memcpy(buffer.get(), converted, length);
    *size = length;
    return buffer;
}

bool CopyToRecordField(wchar_t (&field)[kCommonMmfTextChars], const std::wstring& text) {
    if (text.size() >= kCommonMmfTextChars) {
        return false;
    }
    std::wmemset(field, L'\0', kCommonMmfTextChars);
    std::wmemcpy(field, text.data(), text.size());
    return true;
}

std::wstring RecordFieldText(const wchar_t (&field)[kCommonMmfTextChars]) {
    return std::wstring(field, wcsnlen(field, kCommonMmfTextChars));
}

void InitCommonMmf(ZELK_COMMON_MMF* record) {
    std::memset(record, 0, sizeof(*record));
    record->version = kCommonMmfVersion;
    record->flags = 0;
    record->printFinished = 0;
    record->openPdf = -1;
}

JobRecordSection OpenJobRecordSection(const wchar_t* name) {
    size_t descriptor_size = 0;
    const std::unique_ptr<unsigned char[]> descriptor = BuildCommonMmfSecurity(&descriptor_size);
    if (!descriptor) {
        ::OutputDebugStringA("failed:SecurityDescriptr@MMF::init");
    }
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), TRUE};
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
    std::wstring user;
    std::wstring name;
    if (!ReadCommonMmfUserName(&user) || !FormCommonMmfName(printer, user, &name)) {
        return;
    }
    section_ = OpenJobRecordSection(name.c_str());
    ZELK_COMMON_MMF* view = section_.get();
    if (!view) {
        return;  // the holder stays, without a record
    }
    if (section_.created()) {
        InitCommonMmf(view);
    } else if (view->version < kCommonMmfVersion) {
        section_ = JobRecordSection();
    }
}

}  // namespace Quorvane::Folioprint
