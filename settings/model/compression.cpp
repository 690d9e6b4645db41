// Copying the compression section's image records.

#include "settings/model/compression.h"

namespace Quorvane::Folioprint::PrintSettings {

CompressionRecord& CompressionRecord::operator=(const CompressionRecord& other) {
    Color.data() = other.Color.data();
    Gray.data() = other.Gray.data();
    Mono.data() = other.Mono.data();
    ASCIIFormat = other.ASCIIFormat;
    TextAndLineArt = other.TextAndLineArt;
    HighCompress = other.HighCompress;
    return *this;
}

}  // namespace Quorvane::Folioprint::PrintSettings
