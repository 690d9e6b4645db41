#pragma once

// A named, page-file-backed section holding one T, mapped whole into this process.

#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "base/expected.h"
#include "platform/win32/unique_resource.h"

namespace Quorvane::Folioprint::Platform {

// A section, by what it says of itself, is plain memory of `needed` bytes: committed pages of the paging
// file (SEC_COMMIT), not a file's or an image's (SEC_FILE, SEC_IMAGE, SEC_PROTECTED_IMAGE), not reserved
// for later commits (SEC_RESERVE), and at least `needed` bytes long.
[[nodiscard]] constexpr bool IsPlainMemorySection(uint32_t attributes, uint64_t size, uint64_t needed) {
    constexpr uint32_t kNotPlain = SEC_FILE | SEC_IMAGE | SEC_PROTECTED_IMAGE | SEC_RESERVE;
    return (attributes & SEC_COMMIT) != 0 && (attributes & kNotPlain) == 0 && size >= needed;
}

// What the system keeps of a section (the basic class of the native section query).
struct SectionAttributes {
    uint32_t attributes;
    uint64_t size;
};

enum class SectionQueryFailure : uint8_t {
    kNoQuery,  // the system has no section query
    kRefused,  // the query failed for this handle
};

[[nodiscard]] inline Expected<SectionAttributes, SectionQueryFailure> QuerySectionAttributes(HANDLE section) {
    struct SectionBasicInformation {
        void* base_address;
        ULONG attributes;
        LARGE_INTEGER size;
    };
    using QuerySection = LONG(WINAPI*)(HANDLE, int, void*, SIZE_T, SIZE_T*);
    constexpr int kSectionBasicInformation = 0;
    static const auto query = reinterpret_cast<QuerySection>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySection")));
    if (query == nullptr) {
        return Unexpected{SectionQueryFailure::kNoQuery};
    }
    SectionBasicInformation information{};
    SIZE_T returned = 0;
    if (query(section, kSectionBasicInformation, &information, sizeof(information), &returned) < 0) {
        return Unexpected{SectionQueryFailure::kRefused};
    }
    return SectionAttributes{information.attributes, static_cast<uint64_t>(information.size.QuadPart)};
}

template <typename T>
class SharedSection {
    static_assert(std::is_trivially_copyable_v<T>, "a section's bytes are shared with other processes");

  public:
    enum class Outcome {
        kCreated,     // new section, zero-filled
        kOpened,      // a section of that name already existed
        kNotCreated,  // neither created nor opened; error() says why
        kNotMapped,   // the section exists but cannot be mapped at sizeof(T) (for one, it is smaller)
        kNotUsable,   // an existing section that is not plain memory (IsPlainMemorySection), or whose
                      // view is not committed read-write over sizeof(T)
    };

    SharedSection() = default;
    SharedSection(SharedSection&&) noexcept = default;
    SharedSection& operator=(SharedSection&&) noexcept = default;

    // Creates the section or opens the existing one of that name, then maps sizeof(T) bytes.
    [[nodiscard]] static SharedSection Open(const wchar_t* name, SECURITY_ATTRIBUTES* attributes) {
        SharedSection result;
        ::SetLastError(ERROR_SUCCESS);
        result.section_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, attributes, PAGE_READWRITE, 0,
                                                   static_cast<DWORD>(sizeof(T)), name));
        const DWORD error = ::GetLastError();
        if (!result.section_ || (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS)) {
            result.section_.reset();
            result.outcome_ = Outcome::kNotCreated;
            result.error_ = error;
            return result;
        }
        const bool created = error == ERROR_SUCCESS;
        result.view_.reset(
            ::MapViewOfFile(result.section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(T)));
        if (!result.view_) {
            result.error_ = ::GetLastError();
            result.section_.reset();
            result.outcome_ = Outcome::kNotMapped;
            return result;
        }
        if (created) {
            ::ZeroMemory(result.view_.get(), sizeof(T));
        } else if (!IsPlainMemory(result.section_.get(), result.view_.get())) {
            // Whoever made it first chose how: touching an uncommitted page would fault inside this
            // process, and a file's pages can fail to read in; neither is an exception anything catches.
            result.view_.reset();
            result.section_.reset();
            result.outcome_ = Outcome::kNotUsable;
            return result;
        }
        result.outcome_ = created ? Outcome::kCreated : Outcome::kOpened;
        return result;
    }

    [[nodiscard]] Outcome outcome() const noexcept { return outcome_; }
    // The system's error code of the step that failed; ERROR_SUCCESS otherwise.
    DWORD error() const noexcept { return error_; }
    bool created() const noexcept { return outcome_ == Outcome::kCreated; }
    // The mapped record, or null when the section could not be opened and mapped.
    T* get() const noexcept { return static_cast<T*>(view_.get()); }
    HANDLE section() const noexcept { return section_.get(); }

  private:
    // The section's own attributes say how it was made, whatever a file behind it is called or wherever
    // it lies; the view's pages must also be committed, readable and writable over all of sizeof(T). A
    // section's committed pages stay committed while it is mapped, so what is seen here holds for the view's
    // life.
    static bool IsPlainMemory(HANDLE section, void* view) {
        const auto told = QuerySectionAttributes(section);
        if (!told || !IsPlainMemorySection(told->attributes, told->size, sizeof(T))) {
            return false;
        }
        auto* at = static_cast<unsigned char*>(view);
        unsigned char* const end = at + sizeof(T);
        while (at < end) {
            MEMORY_BASIC_INFORMATION region;
            if (::VirtualQuery(at, &region, sizeof(region)) != sizeof(region) || region.RegionSize == 0) {
                return false;
            }
            const DWORD access = region.Protect & 0xFF;
            if (region.State != MEM_COMMIT || (region.Protect & PAGE_GUARD) != 0 ||
                (access != PAGE_READWRITE && access != PAGE_EXECUTE_READWRITE)) {
                return false;
            }
            at = static_cast<unsigned char*>(region.BaseAddress) + region.RegionSize;
        }
        return true;
    }

    Outcome outcome_ = Outcome::kNotCreated;
    DWORD error_ = ERROR_SUCCESS;
    // Declared first, destroyed last: the view goes before its section.
    unique_handle section_;
    unique_mapview view_;
};

}  // namespace Quorvane::Folioprint::Platform
