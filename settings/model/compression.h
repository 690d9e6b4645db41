#pragma once

// The Compression section and the Color record.

#include <cstdint>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct ImageCompressionRecord {
#define FOLIO_IMAGE_MEMBER(images, ...) FOLIO_DECLARE_MEMBER(__VA_ARGS__)
#include "settings/model/image_members.def"
};

// Compression of one kind of image. The slots are part of the class's shape: Set/Get pairs for the three
// method fields, then the destructor.
class CompressImage {
  public:
    CompressImage() = default;
    CompressImage(const CompressImage&) = delete;
    CompressImage& operator=(const CompressImage&) = delete;

    virtual void SetCompressionMethod(uint32_t method) { data_.CompressionMethod = method; }
    virtual uint32_t GetCompressionMethod() const { return data_.CompressionMethod; }
    // JPEG quality is a percentage: anything above 100 means 100.
    virtual void SetJpegQuality(uint8_t quality) { data_.JpegQuality = quality > 100 ? 100 : quality; }
    virtual uint8_t GetJpegQuality() const { return data_.JpegQuality; }
    virtual void SetMonoCompressionMethod(uint32_t method) { data_.MonoCompressionMethod = method; }
    virtual uint32_t GetMonoCompressionMethod() const { return data_.MonoCompressionMethod; }
    virtual ~CompressImage() = default;

    ImageCompressionRecord& data() { return data_; }
    const ImageCompressionRecord& data() const { return data_; }

  private:
    ImageCompressionRecord data_;
};

class ColorImage final : public CompressImage {
  public:
    ~ColorImage() override = default;
};

class GrayImage final : public CompressImage {
  public:
    ~GrayImage() override = default;
};

// Monochrome pages are scanned at far higher resolutions than photographs.
class MonoImage final : public CompressImage {
  public:
    MonoImage() {
        data().ResolutionThreshold = 1800;
        data().ResolutionTarget = 1200;
    }
    ~MonoImage() override = default;
};

// Members are built colour, grey, mono and destroyed in reverse; copying copies the image records.
struct CompressionRecord {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/compression_members.def"

    CompressionRecord() = default;
    CompressionRecord(const CompressionRecord&) = delete;
    CompressionRecord& operator=(const CompressionRecord& other);
};

class Compression final : public Section<CompressionRecord> {};

// Colour conversion choices; a plain record owned directly by the settings object.
struct Color {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/color_members.def"
};

}  // namespace Quorvane::Folioprint::PrintSettings
