// The record conversion field by field: a fully filled settings set through the record and back, and a fully
// filled record through the settings and back, each compared member by member, so a field left out of
// either direction fails here.

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text.h"
#include "settings/json/json_members.h"
#include "settings/model/fixed_text.h"
#include "settings/model/member_count.h"
#include "settings/model/record_conversion.h"
#include "settings/model/settings_set.h"
#include "tests/settings/filled_settings.h"
#include "tests/settings/record_helpers.h"

namespace Quorvane::Folioprint::PrintSettings {
namespace {

// Every member by its path ("Watermark.FontSize", "Compression.Color.JpegQuality") with its value as text.
using Members = std::map<std::string, std::string>;

std::string FloatText(float value) {
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, written.ptr);
}

std::string ValueText(bool value) {
    return value ? "true" : "false";
}
std::string ValueText(int32_t value) {
    return std::to_string(value);
}
std::string ValueText(float value) {
    return FloatText(value);
}
std::string ValueText(const std::u16string& value) {
    return '"' + Platform::Utf16ToUtf8(value) + '"';
}
template <typename T>
std::string ValueText(const std::vector<T>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i ? "," : "") + ValueText(static_cast<T>(values[i]));
    }
    return text + "]";
}

// Walks the member lists the JSON reader and writer use, so a member added there is compared here too.
class MemberCollector {
  public:
    MemberCollector(Members& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}

    template <typename... Rest>
    void Bool(const char* name, const bool& field, Rest&&...) {
        Put(name, ValueText(field));
    }
    template <typename Field, typename... Rest>
    void Int(const char* name, const Field& field, Rest&&...) {
        Put(name, std::to_string(+field));
    }
    void Unsigned(const char* name, const uint32_t& field) { Put(name, std::to_string(field)); }
    template <typename... Rest>
    void Float(const char* name, const float& field, Rest&&...) {
        Put(name, FloatText(field));
    }
    void Text(const char* name, const std::u16string& field) { Put(name, ValueText(field)); }
    void KeptText(const char* name, const std::u16string& field) { Put(name, ValueText(field)); }
    void FontNames(const char* name, const FontNameSet& fonts) {
        std::string text;
        for (const std::u16string& font : fonts) {
            text += ValueText(font) + ";";
        }
        Put(name, text);
    }
    template <typename Record, typename List, typename... Rest>
    void Object(const char* name, const Record& record, const List& members, Rest&&...) {
        MemberCollector inner(out_, prefix_ + name + ".");
        members(record, inner);
    }
    template <typename T>
    void Table(const char* name, const AdditionMap<T>& table) {
        std::string text;
        for (const auto& [key, value] : table) {
            text += Platform::Utf16ToUtf8(key) + "=" + ValueText(value) + ";";
        }
        Put(name, text);
    }

  private:
    void Put(const char* name, std::string value) {
        const bool added = out_.emplace(prefix_ + name, std::move(value)).second;
        EXPECT_TRUE(added) << prefix_ + name << " listed twice";
    }

    Members& out_;
    std::string prefix_;
};

Members MembersOf(const SettingsSet& settings) {
    Members out;
    out["PSName"] = ValueText(settings.PSName);
    out["PSVersion"] = std::to_string(settings.PSVersion);
    std::string comments;
    for (const auto& [key, text] : settings.PSComment) {
        comments += std::to_string(key) + "=" + ValueText(text) + ";";
    }
    out["PSComment"] = comments;
    Json::ForEachSection(settings, [&](const char* section, const auto& record, const auto& members) {
        MemberCollector collector(out, std::string(section) + ".");
        members(record, collector);
    });
    MemberCollector addition(out, "Addition.");
    Json::AdditionTables{}(settings.Addition.data(), addition);
    return out;
}

using Record = Testing::LoadedRecord;

// The filled set of the other tests, with the few members it sets to a value the record cannot carry
// (a code the record stores as a flag, a position it encodes otherwise) or to the initialised record's
// value moved to another, and with the image blocks told apart, so a field read from the wrong block shows.
void FillForTheRecord(SettingsSet& s) {
    Testing::FillSettings(s);
    s.General.data().WhenSameName = 1;
    s.Font.data().WhenFailedToEmbed = 0;
    s.Watermark.data().HorizontalPosition = 2;
    s.Watermark.data().ZOrder = 1;
    s.Security.data().PrintPermission = 1;
    ImageCompressionRecord& color = s.Compression.data().Color.data();
    ImageCompressionRecord& gray = s.Compression.data().Gray.data();
    ImageCompressionRecord& mono = s.Compression.data().Mono.data();
    color.CompressionMethod = 3;
    color.DownSamplingMethod = 1;
    color.JpegQuality = 70;
    color.ResolutionThreshold = 450;
    color.ResolutionTarget = 300;
    gray.CompressionMethod = 4;
    gray.DownSamplingMethod = 3;
    gray.JpegQuality = 80;
    gray.ResolutionThreshold = 500;
    gray.ResolutionTarget = 250;
    mono.MonoCompressionMethod = 1;
    mono.DownSamplingMethod = 1;  // neither the default (2) nor the initialised record's (0)
    mono.ResolutionThreshold = 1000;
    mono.ResolutionTarget = 600;
}

// Which dropped line a round trip cannot see: a flag whose default differs from what an initialised record
// reads as equals one of the two whatever it holds. The other round trip, which holds the flag the other
// way, sees that line.
enum class Unseen {
    kNone,
    kMissingWrite,  // a line missing from SettingsToRecord
    kMissingRead,   // a line missing from RecordToSettings
};

// What becomes of a member that does not come back as it went in, or whose dropped line goes unseen.
struct SettingsFate {
    const char* path;
    enum Kind {
        kSame,     // it comes back as it went in
        kDefault,  // the record does not carry it: it comes back at its default
        kFrom,     // it comes back as the filled set's value of `text`
        kValue,    // it comes back as `text`
    } kind;
    const char* text = nullptr;
    Unseen unseen = Unseen::kNone;
};

// Every other member must come back as it went in. The table follows the conversion rules: the record
// keeps less than the settings set, and some codes are written differently in each direction.
const SettingsFate kSettingsFates[] = {
    {"PSVersion", SettingsFate::kValue, "70000"},
    {"PSComment", SettingsFate::kValue, "0=\"\";"},  // the comment is not written into the record
    {"General.OutputFolder", SettingsFate::kDefault},
    {"Color.ColorMode", SettingsFate::kDefault},
    {"Color.GrayDecreasingMethod", SettingsFate::kDefault},
    {"Color.MonoDecreasingMethod", SettingsFate::kDefault},
    {"Color.MonoImageFilter", SettingsFate::kDefault},
    {"Color.MonoImageThreshold", SettingsFate::kDefault},
    {"Color.MonoTextAndPassThreshold", SettingsFate::kDefault},
    // The record's positions: any vertical position is written as a code that reads back as the middle.
    {"Watermark.VerticalPosition", SettingsFate::kValue, "1"},
    // The notification: the ID goes to the low word, the message name into the four texts.
    {"Notification.ID", SettingsFate::kDefault},
    {"Notification.RegisterMessageString", SettingsFate::kDefault},
    {"Notification.V6.ID_High", SettingsFate::kValue, "0"},
    {"Notification.V6.ID_Low", SettingsFate::kFrom, "Notification.ID"},
    {"Notification.V6.PrintStart", SettingsFate::kFrom, "Notification.RegisterMessageString"},
    {"Notification.V6.PrintEnd", SettingsFate::kFrom, "Notification.RegisterMessageString"},
    {"Notification.V6.PageStart", SettingsFate::kFrom, "Notification.RegisterMessageString"},
    {"Notification.V6.PageEnd", SettingsFate::kFrom, "Notification.RegisterMessageString"},
    // Addition: only the paper's form name, cleared when written, and the delete flag, never written.
    {"Addition.Bool", SettingsFate::kValue, ""},
    {"Addition.Int", SettingsFate::kValue, ""},
    {"Addition.Float", SettingsFate::kValue, ""},
    {"Addition.Str", SettingsFate::kValue, "PaperName=\"\";"},
    {"Addition.Bool_Array", SettingsFate::kValue, ""},
    {"Addition.Int_Array", SettingsFate::kValue, ""},
    {"Addition.Str_Array", SettingsFate::kValue, ""},
    {"Addition.Float_Array", SettingsFate::kValue, ""},
    // Flags that are off here and on in the filled record.
    {"Compression.HighCompress", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    {"Security.PDF13_DisallowPrint", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    {"Security.PDF13_DisallowModify", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    {"Security.PDF13_DisallowCopy", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    {"Watermark.DiagonalText", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    // Flags that are on here and off in the filled record.
    {"Security.AllowCopyContent", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
    {"Watermark.ZOrder", SettingsFate::kSame, nullptr, Unseen::kMissingWrite},
};

const SettingsFate* FateOf(const std::string& path) {
    for (const SettingsFate& fate : kSettingsFates) {
        if (path == fate.path) {
            return &fate;
        }
    }
    return nullptr;
}

class SettingsRoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsSet filled;
        FillForTheRecord(filled);
        filled_ = MembersOf(filled);
        defaults_ = MembersOf(SettingsSet{});
        // What a member reads as when its line in SettingsToRecord is missing: the initialised record's.
        Record initial;
        SettingsSet from_initial;
        RecordToSettings(from_initial, initial.record);
        from_initial_ = MembersOf(from_initial);
    }

    Members filled_;
    Members defaults_;
    Members from_initial_;
};

// The fixture itself: a member left at its default would hide a field the conversion drops.
TEST_F(SettingsRoundTripTest, FilledSetDiffersFromTheDefaultsInEveryMember) {
    ASSERT_EQ(filled_.size(), defaults_.size());
    for (const auto& [path, value] : filled_) {
        EXPECT_NE(value, defaults_.at(path)) << path << " is left at its default";
    }
    for (const SettingsFate& fate : kSettingsFates) {
        EXPECT_TRUE(filled_.count(fate.path)) << fate.path << ": no such member";
        if (fate.kind == SettingsFate::kFrom) {
            EXPECT_TRUE(filled_.count(fate.text)) << fate.text << ": no such member";
        }
    }
}

TEST_F(SettingsRoundTripTest, EveryMemberComesBackThroughTheRecord) {
    SettingsSet filled;
    FillForTheRecord(filled);
    Record record;
    SettingsToRecord(filled, &record.record);
    SettingsSet back;
    RecordToSettings(back, record.record);
    const Members got = MembersOf(back);

    for (const auto& [path, value] : filled_) {
        const SettingsFate* fate = FateOf(path);
        std::string expected = value;
        if (fate && fate->kind == SettingsFate::kDefault) {
            expected = defaults_.at(path);
        } else if (fate && fate->kind == SettingsFate::kFrom) {
            expected = filled_.at(fate->text);
        } else if (fate && fate->kind == SettingsFate::kValue) {
            expected = fate->text;
        }
        EXPECT_EQ(got.at(path), expected) << path;

        // A value that a dropped line would give as well proves nothing.
        const Unseen unseen = fate ? fate->unseen : Unseen::kNone;
        if (!fate || fate->kind == SettingsFate::kSame || fate->kind == SettingsFate::kFrom) {
            if (unseen != Unseen::kMissingRead) {
                EXPECT_NE(expected, defaults_.at(path))
                    << path << ": a line missing from RecordToSettings would pass";
            }
            if (unseen != Unseen::kMissingWrite) {
                EXPECT_NE(expected, from_initial_.at(path))
                    << path << ": a line missing from SettingsToRecord would pass";
            }
        }
    }
}

// ---- the record through the settings and back -------------------------------------------------------------

std::string RecordText(const char16_t* text) {
    return text ? ValueText(std::u16string(text)) : "null";
}

template <auto Member>
std::string FieldValue(const SettingsRecord& record) {
    const auto& value = record.*Member;
    using T = std::remove_cvref_t<decltype(value)>;
    if constexpr (std::is_same_v<T, char16_t*>) {
        return RecordText(value);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_extent_t<T>, char16_t>) {
        // Every unit, not only those before the first zero: a block of packed data shows whole.
        std::string text;
        for (const char16_t unit : value) {
            text += std::to_string(unit) + ",";
        }
        return Platform::Utf16ToUtf8(FieldText(value)) + "|" + text;
    } else if constexpr (std::is_same_v<T, ImageBlock>) {
        return std::to_string(value.Method) + "," + std::to_string(value.QualityLevel) + "," +
               std::to_string(value.DownSampling) + "," + std::to_string(value.Threshold) + "," +
               std::to_string(value.Target);
    } else if constexpr (std::is_array_v<T>) {
        std::string text;
        for (const auto item : value) {
            if constexpr (std::is_same_v<std::remove_extent_t<T>, float>) {
                text += FloatText(item) + ",";
            } else {
                text += std::to_string(item) + ",";
            }
        }
        return text;
    } else if constexpr (std::is_same_v<T, FontNameEntry*>) {
        if (!value) {
            return "null";
        }
        std::string text;
        for (int32_t i = 0; i < record.FontCount; ++i) {
            text += Platform::Utf16ToUtf8(FieldText(value[i].Name)) + ";";
        }
        return text;
    } else if constexpr (std::is_same_v<T, SettingsChunk*>) {
        return value ? "chunks" : "null";
    } else {
        static_assert(std::is_integral_v<T>, "a record field of a type the test cannot show");
        return std::to_string(+value);
    }
}

struct RecordRow {
    const char* name;
    size_t offset;
    std::string (*value)(const SettingsRecord&);
    enum Kind {
        kSame,     // comes back as it went in
        kValue,    // comes back as `text`
        kWritten,  // written whatever the record held: `text`, or else what a default set writes
    } kind = kSame;
    const char* text = nullptr;
    Unseen unseen = Unseen::kNone;
};

#define FOLIO_ROW(name, ...)                                                \
    RecordRow {                                                             \
#name, offsetof(SettingsRecord, name),                              \
            &FieldValue < &SettingsRecord::name> __VA_OPT__(, ) __VA_ARGS__ \
    }

using R = RecordRow;

// One row per field of the record, in its order.
constexpr RecordRow kRecordRows[] = {
    FOLIO_ROW(RecordTag, R::kWritten, "1792"),
    FOLIO_ROW(PaperResolution),
    FOLIO_ROW(Version),
    FOLIO_ROW(Linearize),
    FOLIO_ROW(LegacyOpenPDF, R::kWritten, "0"),
    FOLIO_ROW(PaperWidthText),
    FOLIO_ROW(PaperHeightText),
    FOLIO_ROW(WhenSameName),
    FOLIO_ROW(NoOutputBlankPage),
    FOLIO_ROW(SaveStyle),
    FOLIO_ROW(OutputFolder, R::kWritten),  // read, never written: the initialised record's
    FOLIO_ROW(ASCIIFormat),
    FOLIO_ROW(ColorImageBlock),
    FOLIO_ROW(GrayImageBlock),
    FOLIO_ROW(MonoImageBlock),
    FOLIO_ROW(TextAndLineArt),
    FOLIO_ROW(HighCompress, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(Title),
    FOLIO_ROW(Subject),
    FOLIO_ROW(Keywords),
    FOLIO_ROW(Author),
    FOLIO_ROW(Comment, R::kWritten, "null"),  // read into the comment table, never written
    FOLIO_ROW(SummaryAux1, R::kWritten, "0"),
    FOLIO_ROW(SummaryAux2, R::kWritten, "0"),
    FOLIO_ROW(SummaryAuxText, R::kWritten, "null"),
    FOLIO_ROW(SummaryAux3, R::kWritten, "0"),
    FOLIO_ROW(SummaryAuxText2, R::kWritten, "null"),
    FOLIO_ROW(SecurityAuxFlag, R::kWritten, "0"),
    FOLIO_ROW(PDF13_DisallowPrint, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(PDF13_DisallowModify, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(PDF13_DisallowCopy, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(PDF13_DisallowAnnotate),
    FOLIO_ROW(AllowAccessFromScreenReader),
    FOLIO_ROW(AllowCopyContent, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(EditPermission),
    FOLIO_ROW(PrintPermission),
    FOLIO_ROW(NoEmbedFontStyle),
    FOLIO_ROW(EmbedBase14),
    FOLIO_ROW(WhenFailedToEmbed),
    FOLIO_ROW(FontCount),
    FOLIO_ROW(FontNames),
    FOLIO_ROW(UserPassword),
    FOLIO_ROW(MasterPassword),
    FOLIO_ROW(FilePath, R::kWritten),
    FOLIO_ROW(WatermarkStyle),
    FOLIO_ROW(WatermarkTextFlag, R::kWritten, "0"),
    FOLIO_ROW(PictureFileName),
    FOLIO_ROW(PictureScale),
    FOLIO_ROW(Transparency),
    FOLIO_ROW(ZOrder, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(WatermarkAux1, R::kWritten, "0"),
    FOLIO_ROW(WatermarkPictureFlag, R::kWritten, "0"),
    FOLIO_ROW(WatermarkText),
    FOLIO_ROW(WatermarkFontName),
    FOLIO_ROW(FontSize),
    FOLIO_ROW(TextColor),
    FOLIO_ROW(DiagonalText, R::kSame, nullptr, Unseen::kMissingRead),
    FOLIO_ROW(WatermarkAux2, R::kWritten, "0"),
    FOLIO_ROW(HorizontalPosition),
    FOLIO_ROW(WatermarkHCenterFlag, R::kWritten, "0"),
    FOLIO_ROW(EmbedPSFileName),
    // Read as 3 first, 4 last, else the middle, and written as 0 first, 2 last, else 1.
    FOLIO_ROW(VerticalPosition, R::kValue, "2"),
    FOLIO_ROW(WatermarkVCenterFlag, R::kWritten, "0"),
    FOLIO_ROW(BlackToK100),
    FOLIO_ROW(VisibleInPrint),
    FOLIO_ROW(VisibleInDisplay),
    FOLIO_ROW(NotPaperType),
    // The paper's size in hundredths is written from the text, the only form read.
    FOLIO_ROW(PaperWidthValue, R::kWritten, "42050"),
    FOLIO_ROW(PaperHeightValue, R::kWritten, "59425"),
    FOLIO_ROW(PaperSize),
    FOLIO_ROW(PaperFormName, R::kWritten),  // read into Addition.Str, written empty
    FOLIO_ROW(PaperAux, R::kWritten, "0"),
    FOLIO_ROW(PaperOrientation),
    FOLIO_ROW(Scale),
    FOLIO_ROW(VersionFallbackFlag, R::kWritten, "0"),
    FOLIO_ROW(PageLayout),
    FOLIO_ROW(PageMode),
    FOLIO_ROW(HideToolBar),
    FOLIO_ROW(HideMenu),
    FOLIO_ROW(HideWindowControl),
    FOLIO_ROW(FitToPage),
    FOLIO_ROW(CenterWindow),
    FOLIO_ROW(ShowDocumentTitle),
    FOLIO_ROW(FullScreen),
    FOLIO_ROW(URLLink),
    FOLIO_ROW(Binding),
    // The low word is read into the V6 block but written from Notification.ID, which nothing reads.
    FOLIO_ROW(NotifyIdLow, R::kWritten),
    FOLIO_ROW(NotifyIdHigh, R::kWritten, "0"),
    FOLIO_ROW(NotificationNameBlock, R::kWritten),
    FOLIO_ROW(OptionFlags, R::kWritten, "0"),
    FOLIO_ROW(StartPage),
    FOLIO_ROW(PageAdjust),
    FOLIO_ROW(ColorAux, R::kWritten, "0"),
    FOLIO_ROW(ProfileAux1, R::kWritten, "0"),
    FOLIO_ROW(ProfileAux2, R::kWritten, "0"),
    FOLIO_ROW(ProfileAux3, R::kWritten, "0"),
    FOLIO_ROW(ICCFileName),
    FOLIO_ROW(WhenErroredPDFAX),
    FOLIO_ROW(Creator),
    FOLIO_ROW(UseTrimBox),
    FOLIO_ROW(TrimBox),
    FOLIO_ROW(UseBleedBox),
    FOLIO_ROW(BleedBox),
    FOLIO_ROW(PSName),
    // The four texts are read into the V6 block and written from the message name, which nothing reads.
    FOLIO_ROW(PrintStart, R::kWritten),
    FOLIO_ROW(PrintEnd, R::kWritten),
    FOLIO_ROW(PageStart, R::kWritten),
    FOLIO_ROW(PageEnd, R::kWritten),
    FOLIO_ROW(OpenPDF),
    FOLIO_ROW(ExtraText, R::kWritten, "null"),
    FOLIO_ROW(SecurityLevel),
    FOLIO_ROW(ExtraValues, R::kWritten, "0,0,0,0,0,0,0,0,"),
    FOLIO_ROW(ExtraValue, R::kWritten, "0"),
    FOLIO_ROW(HeaderMajor, R::kWritten, "6"),
    FOLIO_ROW(HeaderMinor, R::kWritten, "0"),
    FOLIO_ROW(ExtraCount, R::kWritten, "0"),
    FOLIO_ROW(ExtraEntries, R::kWritten, "null"),
    // Colour fields written from the Color section, which reads none of them back.
    FOLIO_ROW(ColorMode, R::kWritten),
    FOLIO_ROW(GrayDecreasingMethod, R::kWritten),
    FOLIO_ROW(MonoDecreasingMethod, R::kWritten),
    FOLIO_ROW(MonoImageThreshold, R::kWritten),
};

#undef FOLIO_ROW

char16_t* HeapCopy(std::u16string_view text) {
    auto* copy = static_cast<char16_t*>(std::calloc(text.size() + 1, sizeof(char16_t)));
    std::copy(text.begin(), text.end(), copy);
    return copy;
}

// Every field away from its initial value and, where the conversion carries it, at a value that survives
// the settings set (a flag as 0 or 1, a code the other direction writes back); numbers told apart.
void FillRecord(SettingsRecord& r) {
    r.RecordTag = 0x12345;
    r.PaperResolution = 1200;
    r.Version = 7;
    r.Linearize = 0;
    r.LegacyOpenPDF = 9;
    StoreText(r.PaperWidthText, u"420.5000");
    StoreText(r.PaperHeightText, u"594.2500");
    r.WhenSameName = 1;
    r.NoOutputBlankPage = 1;
    r.SaveStyle = 1;
    StoreText(r.OutputFolder, u"C:\\Output");
    r.ASCIIFormat = 1;
    r.ColorImageBlock = {3, 1, 1, 450, 300};
    r.GrayImageBlock = {4, 2, 3, 500, 250};
    r.MonoImageBlock = {1, 5, 2, 1000, 600};
    r.TextAndLineArt = 0;
    r.HighCompress = 1;
    r.Title = HeapCopy(u"Title");
    r.Subject = HeapCopy(u"Subject");
    r.Keywords = HeapCopy(u"Keywords");
    r.Author = HeapCopy(u"Author");
    r.Comment = HeapCopy(u"Comment");
    r.SummaryAux1 = 11;
    r.SummaryAux2 = 12;
    r.SummaryAuxText = HeapCopy(u"aux");
    r.SummaryAux3 = 13;
    r.SummaryAuxText2 = HeapCopy(u"aux2");
    r.SecurityAuxFlag = 1;
    r.PDF13_DisallowPrint = 1;
    r.PDF13_DisallowModify = 1;
    r.PDF13_DisallowCopy = 1;
    r.PDF13_DisallowAnnotate = 1;
    r.AllowAccessFromScreenReader = 0;
    r.AllowCopyContent = 0;
    r.EditPermission = 3;
    r.PrintPermission = 1;
    r.NoEmbedFontStyle = 0;
    r.EmbedBase14 = 0;
    r.WhenFailedToEmbed = 0;
    r.FontCount = 2;
    r.FontNames = static_cast<FontNameEntry*>(std::calloc(2, sizeof(FontNameEntry)));
    StoreText(r.FontNames[0].Name, u"Alpha");
    StoreText(r.FontNames[1].Name, u"Beta");
    StoreText(r.UserPassword, u"user");
    StoreText(r.MasterPassword, u"master");
    StoreText(r.FilePath, u"C:\\Settings\\a.ps4");
    r.WatermarkStyle = kWatermarkText;
    r.WatermarkTextFlag = 14;
    StoreText(r.PictureFileName, u"C:\\stamp.png");
    r.PictureScale = 150;
    r.Transparency = 40;
    r.ZOrder = 0;
    r.WatermarkAux1 = 15;
    r.WatermarkPictureFlag = 16;
    StoreText(r.WatermarkText, u"DRAFT");
    StoreText(r.WatermarkFontName, u"Verdana");
    r.FontSize = 48;
    r.TextColor = 0x00FF8000;
    r.DiagonalText = 1;
    r.WatermarkAux2 = 17;
    r.HorizontalPosition = kHorizontalLast;
    r.WatermarkHCenterFlag = 18;
    r.EmbedPSFileName = 1;
    r.VerticalPosition = kVerticalLast;
    r.WatermarkVCenterFlag = 19;
    r.BlackToK100 = 1;
    r.VisibleInPrint = 0;
    r.VisibleInDisplay = 0;
    r.NotPaperType = 0;
    r.PaperWidthValue = 1;
    r.PaperHeightValue = 2;
    r.PaperSize = 8;
    StoreText(r.PaperFormName, u"A2");
    r.PaperAux = 20;
    r.PaperOrientation = 1;
    r.Scale = 250;
    r.VersionFallbackFlag = 21;
    r.PageLayout = 2;
    r.PageMode = 3;
    r.HideToolBar = 1;
    r.HideMenu = 1;
    r.HideWindowControl = 1;
    r.FitToPage = 1;
    r.CenterWindow = 1;
    r.ShowDocumentTitle = 1;
    r.FullScreen = 1;
    r.URLLink = 1;
    r.Binding = 2;
    r.NotifyIdLow = 22;
    r.NotifyIdHigh = 23;
    StoreText(r.NotificationNameBlock, u"block");
    r.OptionFlags = kOptionDeletePSAfterPrint;
    r.StartPage = 4;
    r.PageAdjust = 2;
    r.ColorAux = 24;
    r.ProfileAux1 = 25;
    r.ProfileAux2 = 26;
    r.ProfileAux3 = 27;
    StoreText(r.ICCFileName, u"profile.icc");
    r.WhenErroredPDFAX = 1;
    r.Creator = HeapCopy(u"Creator");
    r.UseTrimBox = 1;
    const float trim[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    std::copy(std::begin(trim), std::end(trim), r.TrimBox);
    r.UseBleedBox = 1;
    const float bleed[4] = {5.25f, 6.25f, 7.25f, 8.25f};
    std::copy(std::begin(bleed), std::end(bleed), r.BleedBox);
    StoreText(r.PSName, u"Record");
    StoreText(r.PrintStart, u"ps");
    StoreText(r.PrintEnd, u"pe");
    StoreText(r.PageStart, u"gs");
    StoreText(r.PageEnd, u"ge");
    r.OpenPDF = 2;
    r.ExtraText = HeapCopy(u"extra");
    r.SecurityLevel = 3;
    std::fill_n(r.ExtraValues, 8, 28u);
    r.ExtraValue = 29;
    r.HeaderMajor = 5;
    r.HeaderMinor = 1;
    r.ExtraCount = 1;
    r.ExtraEntries = static_cast<SettingsChunk*>(std::calloc(1, sizeof(SettingsChunk)));
    r.ColorMode = 2;
    r.GrayDecreasingMethod = 2;
    r.MonoDecreasingMethod = 1;
    r.MonoImageThreshold = 77;
}

Members FieldsOf(const SettingsRecord& record) {
    Members out;
    for (const RecordRow& row : kRecordRows) {
        out[row.name] = row.value(record);
    }
    return out;
}

TEST(RecordRoundTripTest, EveryFieldComesBackThroughTheSettings) {
    static_assert(std::size(kRecordRows) == MemberCount<SettingsRecord>(), "one row per field of the record");
    static_assert(OffsetsAscend(kRecordRows), "rows in the order of the record's fields");

    Record filled;
    FillRecord(filled.record);
    const Members given = FieldsOf(filled.record);
    Record initial;
    const Members initial_fields = FieldsOf(initial.record);
    // What a field reads as when its line in RecordToSettings is missing: what a default set writes.
    Record from_defaults;
    SettingsToRecord(SettingsSet{}, &from_defaults.record);
    const Members default_fields = FieldsOf(from_defaults.record);

    SettingsSet settings;
    RecordToSettings(settings, filled.record);
    Record back;
    SettingsToRecord(settings, &back.record);
    const Members got = FieldsOf(back.record);

    for (const RecordRow& row : kRecordRows) {
        const std::string& value = given.at(row.name);
        EXPECT_NE(value, initial_fields.at(row.name)) << row.name << " is left at its initial value";
        if (row.kind == RecordRow::kWritten) {
            EXPECT_EQ(got.at(row.name), row.text ? std::string(row.text) : default_fields.at(row.name))
                << row.name;
            continue;
        }
        const std::string expected = row.kind == RecordRow::kValue ? std::string(row.text) : value;
        EXPECT_EQ(got.at(row.name), expected) << row.name;
        // A value that a dropped line would give as well proves nothing.
        if (row.unseen != Unseen::kMissingWrite) {
            EXPECT_NE(expected, initial_fields.at(row.name))
                << row.name << ": a line missing from SettingsToRecord would pass";
        }
        if (row.unseen != Unseen::kMissingRead) {
            EXPECT_NE(expected, default_fields.at(row.name))
                << row.name << ": a line missing from RecordToSettings would pass";
        }
    }
}

// A line one round trip cannot see, the other must: each flag marked in one table is marked the other way
// in the other (the record's field carries the member's name).
TEST(RecordRoundTripTest, EachLineOneRoundTripCannotSeeTheOtherSees) {
    for (const SettingsFate& fate : kSettingsFates) {
        if (fate.unseen == Unseen::kNone) {
            continue;
        }
        const std::string path = fate.path;
        const std::string field = path.substr(path.rfind('.') + 1);
        const RecordRow* row = nullptr;
        for (const RecordRow& candidate : kRecordRows) {
            row = field == candidate.name ? &candidate : row;
        }
        ASSERT_NE(row, nullptr) << path;
        EXPECT_EQ(row->unseen,
                  fate.unseen == Unseen::kMissingWrite ? Unseen::kMissingRead : Unseen::kMissingWrite)
            << path;
    }
    for (const RecordRow& row : kRecordRows) {
        if (row.unseen == Unseen::kNone) {
            continue;
        }
        bool marked = false;
        for (const SettingsFate& fate : kSettingsFates) {
            const std::string path = fate.path;
            marked = marked || (fate.unseen != Unseen::kNone && path.substr(path.rfind('.') + 1) == row.name);
        }
        EXPECT_TRUE(marked) << row.name;
    }
}

}  // namespace
}  // namespace Quorvane::Folioprint::PrintSettings
