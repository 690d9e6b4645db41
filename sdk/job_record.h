/* job_record.h: the job record that the Folioprint 7.5 add-on helper shares with the printer driver.
 *
 * Plain C99 with fixed-width types and no other header of the product, for the driver's side: the record
 * layout ZELK_COMMON_MMF (4120 bytes, little-endian, layout version 605), its flag bits, the version rule
 * and the section-name rule. Text fields are UTF-16 code units, zero-terminated inside the field; on
 * Windows a field reads as WCHAR (both are 16 bits). docs/job-record.md describes the protocol.
 */
#ifndef ZELK_JOB_RECORD_H
#define ZELK_JOB_RECORD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The layout version the helper writes. A record of a later layout keeps every field below in place. */
#define ZELK_COMMON_MMF_VERSION 605u
/* The size of the record and of its section. */
#define ZELK_COMMON_MMF_SIZE 4120u

/* Bits of `flags`: set when the helper's optional field holds a value. The other bits are the driver's. */
#define ZELK_COMMON_MMF_FLAG_SETTINGS_FILE 0x00000002u      /* settingsFile */
#define ZELK_COMMON_MMF_FLAG_OPEN_PDF 0x00001000u           /* openPdf */
#define ZELK_COMMON_MMF_FLAG_ALTERNATE_JOB_NAME 0x01000000u /* alternateJobName */

/* Characters of each text field the helper writes, the terminating zero included. */
#define ZELK_COMMON_MMF_TEXT_CHARS 260u

/* openPdf values. */
#define ZELK_COMMON_MMF_OPEN_PDF_NOT_GIVEN (-1)
#define ZELK_COMMON_MMF_OPEN_PDF_NO 0
#define ZELK_COMMON_MMF_OPEN_PDF_YES 1

typedef struct ZELK_COMMON_MMF {
    uint32_t version;                                      /* 0x000: layout version (605) */
    uint32_t flags;                                        /* 0x004: ZELK_COMMON_MMF_FLAG_... */
    uint16_t driver_008[260];                              /* 0x008: the driver's */
    uint16_t settingsFile[ZELK_COMMON_MMF_TEXT_CHARS];     /* 0x210: settings file name or path */
    uint16_t driver_418[260];                              /* 0x418: the driver's */
    uint32_t driver_620;                                   /* 0x620: the driver's */
    uint16_t driver_624[200];                              /* 0x624: the driver's */
    uint32_t printFinished;                                /* 0x7B4: non-zero once the driver is done */
    uint8_t driver_7B8[32];                                /* 0x7B8: the driver's */
    uint64_t driver_7D8;                                   /* 0x7D8: the driver's */
    uint64_t driver_7E0;                                   /* 0x7E0: the driver's */
    uint64_t driver_7E8;                                   /* 0x7E8: the driver's */
    uint32_t driver_7F0;                                   /* 0x7F0: the driver's */
    int32_t openPdf;                                       /* 0x7F4: -1 not given, 0 no, 1 yes */
    uint16_t driver_7F8[260];                              /* 0x7F8: the driver's */
    uint16_t driver_A00[260];                              /* 0xA00: the driver's */
    uint16_t driver_C08[260];                              /* 0xC08: the driver's */
    uint16_t alternateJobName[ZELK_COMMON_MMF_TEXT_CHARS]; /* 0xE10: job name to use instead */
} ZELK_COMMON_MMF;

/* Compile-time checks (C99 has no static_assert): an array of -1 elements does not compile. */
#define ZELK_COMMON_MMF_CHECK(name, condition) typedef char zelk_common_mmf_check_##name[(condition) ? 1 : -1]
#define ZELK_COMMON_MMF_AT(field, offset) \
    ZELK_COMMON_MMF_CHECK(field, offsetof(ZELK_COMMON_MMF, field) == (offset))
ZELK_COMMON_MMF_CHECK(size, sizeof(ZELK_COMMON_MMF) == ZELK_COMMON_MMF_SIZE);
ZELK_COMMON_MMF_AT(version, 0x000);
ZELK_COMMON_MMF_AT(flags, 0x004);
ZELK_COMMON_MMF_AT(driver_008, 0x008);
ZELK_COMMON_MMF_AT(settingsFile, 0x210);
ZELK_COMMON_MMF_AT(driver_418, 0x418);
ZELK_COMMON_MMF_AT(driver_620, 0x620);
ZELK_COMMON_MMF_AT(driver_624, 0x624);
ZELK_COMMON_MMF_AT(printFinished, 0x7B4);
ZELK_COMMON_MMF_AT(driver_7B8, 0x7B8);
ZELK_COMMON_MMF_AT(driver_7D8, 0x7D8);
ZELK_COMMON_MMF_AT(driver_7E0, 0x7E0);
ZELK_COMMON_MMF_AT(driver_7E8, 0x7E8);
ZELK_COMMON_MMF_AT(driver_7F0, 0x7F0);
ZELK_COMMON_MMF_AT(openPdf, 0x7F4);
ZELK_COMMON_MMF_AT(driver_7F8, 0x7F8);
ZELK_COMMON_MMF_AT(driver_A00, 0xA00);
ZELK_COMMON_MMF_AT(driver_C08, 0xC08);
ZELK_COMMON_MMF_AT(alternateJobName, 0xE10);

/* The version rule: what a reader does with the version it finds. */
typedef enum ZELK_COMMON_MMF_VERSION_USE {
    ZELK_COMMON_MMF_SETTING_UP = 0, /* 0: the creator has not laid the record down yet: read again shortly */
    ZELK_COMMON_MMF_OLDER = 1,      /* 1 to 604: an older layout: do not read or write it */
    ZELK_COMMON_MMF_READABLE = 2    /* 605 or later: read the fields this header knows (the helper accepts
                                       any version from 605 up) */
} ZELK_COMMON_MMF_VERSION_USE;

static inline ZELK_COMMON_MMF_VERSION_USE zelk_common_mmf_version_use(uint32_t version) {
    if (version == 0) {
        return ZELK_COMMON_MMF_SETTING_UP;
    }
    return version < ZELK_COMMON_MMF_VERSION ? ZELK_COMMON_MMF_OLDER : ZELK_COMMON_MMF_READABLE;
}

/* The section-name rule: the prefix, the printer name, "_", the user name; no "Global\" or "Local\" prefix,
 * so the name lives in the namespace of the creating process's session. At most 259 characters. */
#define ZELK_COMMON_MMF_NAME_PREFIX "zelk_common_mmf_s23rewsd_"
#define ZELK_COMMON_MMF_NAME_CHARS 260u      /* the name buffer, terminating zero included */
#define ZELK_COMMON_MMF_USER_NAME_CHARS 100u /* the user name as read, terminating zero included */
/* The printer whose record the helper uses when the add-on selected none. */
#define ZELK_COMMON_MMF_DEFAULT_PRINTER "Quorvane Folioprint 7.5"

/* Forms the section name of `printer` and `user` (zero-terminated UTF-16) into `name`, which has room for
 * `name_chars` units. Returns 1, or 0 and an empty name when the name would not fit the smaller of
 * `name_chars` and ZELK_COMMON_MMF_NAME_CHARS: the helper then opens no record either. */
static inline int zelk_common_mmf_form_name(uint16_t* name, size_t name_chars, const uint16_t* printer,
                                            const uint16_t* user) {
    static const char prefix[] = ZELK_COMMON_MMF_NAME_PREFIX;
    const size_t limit = name_chars < ZELK_COMMON_MMF_NAME_CHARS ? name_chars : ZELK_COMMON_MMF_NAME_CHARS;
    size_t printer_chars = 0;
    size_t user_chars = 0;
    size_t used = 0;
    size_t i;
    while (printer[printer_chars] != 0) {
        ++printer_chars;
    }
    while (user[user_chars] != 0) {
        ++user_chars;
    }
    if (sizeof prefix + printer_chars + 1 + user_chars > limit) { /* sizeof prefix counts the zero */
        if (limit != 0) {
            name[0] = 0;
        }
        return 0;
    }
    for (i = 0; prefix[i] != '\0'; ++i) {
        name[used++] = (uint16_t)(unsigned char)prefix[i];
    }
    for (i = 0; i < printer_chars; ++i) {
        name[used++] = printer[i];
    }
    name[used++] = (uint16_t)'_';
    for (i = 0; i < user_chars; ++i) {
        name[used++] = user[i];
    }
    name[used] = 0;
    return 1;
}

#ifdef __cplusplus
}
#endif

#endif /* ZELK_JOB_RECORD_H */
