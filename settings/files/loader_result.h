#pragma once

// What the settings-file loader and the binary format readers answer.

#include <cstdint>

namespace Quorvane::Folioprint::PrintSettings {

// The numbers are part of the interface (the settings tool prints them as LoaderResult), so the enum stays
// unscoped over int32_t; a value's meaning beyond 0 and 1 depends on the reader that gave it. Like every
// result here, it is [[nodiscard]] by its type: no answer can be dropped unread.
enum [[nodiscard]] LoaderResult : int32_t{
    kLoaded = 0,
    // Loader: no path, no such file, a folder, a file held through every retry, or a format not
    // recognised. Readers: no record, memory for a text or the font list ran out; the chunked reader also
    // answers it for a stream that is not open.
    kNotLoaded = 1,
    // Inline reader: the stream is not open, or a read failed or came up short. Chunked reader: the
    // eight-byte magic does not match (its words read short, or are not the magic).
    kReadFailed = 2,
    // Chunked reader: the header's major version is not the one it reads.
    kUnknownMajorVersion = 3,
};

// What parsing one DAT3 payload of the chunked format answers.
enum [[nodiscard]] PayloadResult : int32_t{
    kPayloadRead = 0,
    // A heap text or the font list could not be allocated, or the list is longer than the payload holds.
    kPayloadNotAllocated = 1,
    // The payload ended before its last item.
    kPayloadEnded = 2,
};

// What the colour-profile lookups of the loader answer; a failure is the error of their Expected.
enum [[nodiscard]] ColorProfileResult : int32_t{
    // ResolveColorProfile: looked up (the path is empty when nothing was found). GetColorDirectory: the
    // folder is given.
    kColorProfileOk = 0,
    // ResolveColorProfile: an empty name.
    kNoColorProfileName = 1,
    // GetColorDirectory: the platform cannot tell the colour folder.
    kNoColorFolder = 2,
};

}  // namespace Quorvane::Folioprint::PrintSettings
