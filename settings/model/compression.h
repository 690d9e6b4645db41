#pragma once

// The Compression section and the Color record.

#include <cstdint>

#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

struct ImageCompressionRecord {
    uint32_t MonoCompressionMethod = 2;  // meaningful for monochrome images only
    uint32_t DownSamplingMethod = 2;
    uint32_t CompressionMethod = 0;  // colour and grey images only
    uint8_t JpegQuality = 95;        // colour and grey images only
    uint32_t ResolutionThreshold = 225;
    uint32_t ResolutionTarget = 150;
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
    ColorImage Color;
    GrayImage Gray;
    MonoImage Mono;
    bool ASCIIFormat = false;
    bool TextAndLineArt = true;
    bool HighCompress = true;

    CompressionRecord() = default;
    CompressionRecord(const CompressionRecord&) = delete;
    CompressionRecord& operator=(const CompressionRecord& other);
};

class Compression final : public Section<CompressionRecord> {};

// Colour conversion choices; a plain record owned directly by the settings object.
struct Color {
    bool BlackToK100 = false;
    uint32_t GrayDecreasingMethod = 0;
    uint32_t MonoDecreasingMethod = 0;
    uint32_t ColorMode = 0;
    uint8_t MonoImageThreshold = 128;
    uint8_t MonoTextAndPassThreshold = 128;
    uint32_t MonoImageFilter = 0;
};

}  // namespace Quorvane::Folioprint::PrintSettings
