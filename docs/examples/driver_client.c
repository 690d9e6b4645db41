/* driver_client: the printer driver's side of the job record, in C. Opens the record the add-on helper
 * published for a printer and the current user (never creates one), checks its version, prints the options
 * whose flags are set and, with --finish, marks the job finished.
 *
 *   driver_client [--finish] [PRINTER]
 *
 * Exit codes: 0 done; 1 a step failed (the line before says which); 2 usage error; 3 no record (yet);
 * 4 a layout older than this header's.
 */
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "job_record.h" /* the record's layout, flags, version rule and name rule */

enum { kRetries = 20, kRetryMs = 50 };

/* A text field as UTF-8, read within its field: the terminator is not trusted. */
static void PrintText(const char* label, const uint16_t* field, size_t chars) {
    char utf8[4 * ZELK_COMMON_MMF_TEXT_CHARS + 1];
    size_t length = 0;
    int written;
    while (length < chars && field[length] != 0) {
        ++length;
    }
    written = WideCharToMultiByte(CP_UTF8, 0, (const wchar_t*)field, (int)length, utf8, (int)sizeof utf8 - 1,
                                  NULL, NULL);
    utf8[written > 0 ? written : 0] = '\0';
    printf("%s: %s\n", label, utf8);
}

int wmain(int argc, wchar_t** argv) {
    const wchar_t* printer = L"" ZELK_COMMON_MMF_DEFAULT_PRINTER;
    int finish = 0;
    int i;
    wchar_t user[ZELK_COMMON_MMF_USER_NAME_CHARS];
    DWORD user_chars = ZELK_COMMON_MMF_USER_NAME_CHARS;
    uint16_t name[ZELK_COMMON_MMF_NAME_CHARS];
    HANDLE section;
    const ZELK_COMMON_MMF* record;
    uint32_t version = 0;
    uint32_t flags;
    int attempt;

    for (i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--finish") == 0) {
            finish = 1;
        } else if (argv[i][0] == L'-' || i + 1 != argc) {
            fprintf(stderr, "usage: driver_client [--finish] [PRINTER]\n");
            return 2;
        } else {
            printer = argv[i];
        }
    }

    /* A driver component running as the job's user reads its own name; a service impersonates the user
     * first (docs/job-record.md, "Contexts"). */
    if (!GetUserNameW(user, &user_chars)) {
        printf("GetUserNameW failed: error %lu\n", GetLastError());
        return 1;
    }
    if (!zelk_common_mmf_form_name(name, ZELK_COMMON_MMF_NAME_CHARS, (const uint16_t*)printer,
                                   (const uint16_t*)user)) {
        printf("the section name would be longer than 259 characters: there is no record\n");
        return 3;
    }
    PrintText("record", name, ZELK_COMMON_MMF_NAME_CHARS);

    /* Open, never create: only the options are read, so the view is read-only. */
    section = OpenFileMappingW(FILE_MAP_READ, FALSE, (const wchar_t*)name);
    if (section == NULL) {
        const DWORD error = GetLastError();
        printf("no record: OpenFileMappingW error %lu\n", error);
        return error == ERROR_FILE_NOT_FOUND ? 3 : 1;
    }
    record = (const ZELK_COMMON_MMF*)MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(ZELK_COMMON_MMF));
    if (record == NULL) {
        printf("MapViewOfFile failed: error %lu\n", GetLastError());
        CloseHandle(section);
        return 1;
    }

    /* Version 0: the creator is still laying the record down. */
    for (attempt = 0; attempt < kRetries; ++attempt) {
        version = *(const volatile uint32_t*)&record->version;
        if (zelk_common_mmf_version_use(version) != ZELK_COMMON_MMF_SETTING_UP) {
            break;
        }
        Sleep(kRetryMs);
    }
    printf("version: %u\n", (unsigned)version);
    if (zelk_common_mmf_version_use(version) != ZELK_COMMON_MMF_READABLE) {
        printf("not a layout this driver reads\n");
        UnmapViewOfFile(record);
        CloseHandle(section);
        return version == 0 ? 3 : 4;
    }

    /* A field is read only under its flag: the helper sets the flag after writing the field. */
    flags = *(const volatile uint32_t*)&record->flags;
    MemoryBarrier();
    printf("flags: 0x%08X\n", (unsigned)flags);
    if (flags & ZELK_COMMON_MMF_FLAG_SETTINGS_FILE) {
        PrintText("settings file", record->settingsFile, ZELK_COMMON_MMF_TEXT_CHARS);
    }
    if (flags & ZELK_COMMON_MMF_FLAG_OPEN_PDF) {
        printf("open pdf: %s\n", record->openPdf == ZELK_COMMON_MMF_OPEN_PDF_YES ? "yes" : "no");
    }
    if (flags & ZELK_COMMON_MMF_FLAG_ALTERNATE_JOB_NAME) {
        PrintText("alternate job name", record->alternateJobName, ZELK_COMMON_MMF_TEXT_CHARS);
    }

    if (finish) {
        /* Setting print-finished is the one write: a handle and a view that may write, one aligned store.
         * The read-only handle, still open, keeps the section from going away meanwhile. */
        const HANDLE writable_section =
            OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, (const wchar_t*)name);
        ZELK_COMMON_MMF* writable = NULL;
        if (writable_section != NULL) {
            writable = (ZELK_COMMON_MMF*)MapViewOfFile(writable_section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                                       sizeof(ZELK_COMMON_MMF));
        }
        if (writable == NULL) {
            printf("the record cannot be opened for writing: error %lu\n", GetLastError());
        } else {
            InterlockedExchange((volatile LONG*)&writable->printFinished, 1);
            printf("print finished: set\n");
            UnmapViewOfFile(writable);
        }
        if (writable_section != NULL) {
            CloseHandle(writable_section);
        }
        if (writable == NULL) {
            UnmapViewOfFile(record);
            CloseHandle(section);
            return 1;
        }
    }
    UnmapViewOfFile(record);
    CloseHandle(section);
    return 0;
}
