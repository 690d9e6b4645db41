/* sdk/job_record.h as a driver's C program uses it: compiled as C99 by every C compiler the build finds
 * (the layout checks are in the header), and run natively for its name and version rules. */
#include "job_record.h"

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void Expect(int condition, const char* what) {
    if (!condition) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

/* ASCII into UTF-16, for the cases below. */
static void Units(uint16_t* out, const char* text) {
    size_t i;
    for (i = 0; text[i] != '\0'; ++i) {
        out[i] = (uint16_t)(unsigned char)text[i];
    }
    out[i] = 0;
}

static int SameText(const uint16_t* units, const char* text) {
    size_t i;
    for (i = 0; text[i] != '\0'; ++i) {
        if (units[i] != (uint16_t)(unsigned char)text[i]) {
            return 0;
        }
    }
    return units[i] == 0;
}

int main(void) {
    uint16_t printer[400];
    uint16_t user[100];
    uint16_t name[ZELK_COMMON_MMF_NAME_CHARS + 8];
    char long_printer[400];
    const size_t prefix = sizeof ZELK_COMMON_MMF_NAME_PREFIX - 1;
    size_t fits;

    Units(printer, "PrinterX");
    Units(user, "bob");
    Expect(zelk_common_mmf_form_name(name, ZELK_COMMON_MMF_NAME_CHARS, printer, user) == 1,
           "a short name fits");
    Expect(SameText(name, "zelk_common_mmf_s23rewsd_PrinterX_bob"), "the name of PrinterX and bob");

    /* 259 characters fit the 260-character buffer; 260 do not, and leave an empty name. */
    fits = ZELK_COMMON_MMF_NAME_CHARS - 1 - prefix - 1 - 3;
    memset(long_printer, 'p', fits);
    long_printer[fits] = '\0';
    Units(printer, long_printer);
    Expect(zelk_common_mmf_form_name(name, sizeof name / sizeof name[0], printer, user) == 1, "259 fit");
    Expect(name[ZELK_COMMON_MMF_NAME_CHARS - 2] == 'b' && name[ZELK_COMMON_MMF_NAME_CHARS - 1] == 0,
           "the 259th character is the last of the user name");
    long_printer[fits] = 'p';
    long_printer[fits + 1] = '\0';
    Units(printer, long_printer);
    Expect(zelk_common_mmf_form_name(name, sizeof name / sizeof name[0], printer, user) == 0, "260 do not");
    Expect(name[0] == 0, "a name that does not fit is left empty");
    /* A smaller buffer than the helper's bounds the name too. */
    Units(printer, "PrinterX");
    Expect(zelk_common_mmf_form_name(name, prefix + 12, printer, user) == 0, "a buffer one short");
    Expect(zelk_common_mmf_form_name(name, prefix + 13, printer, user) == 1, "a buffer just large enough");

    Expect(zelk_common_mmf_version_use(0) == ZELK_COMMON_MMF_SETTING_UP, "0: being set up");
    Expect(zelk_common_mmf_version_use(1) == ZELK_COMMON_MMF_OLDER, "1: older");
    Expect(zelk_common_mmf_version_use(604) == ZELK_COMMON_MMF_OLDER, "604: older");
    Expect(zelk_common_mmf_version_use(605) == ZELK_COMMON_MMF_READABLE, "605: readable");
    Expect(zelk_common_mmf_version_use(0xFFFFFFFFu) == ZELK_COMMON_MMF_READABLE, "a later version: readable");

    printf("%s\n", failures == 0 ? "passed" : "failed");
    return failures == 0 ? 0 : 1;
}
