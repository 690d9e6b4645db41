#pragma once

// The administrator file's restrictions and the settings object that applies them.

#include <istream>
#include <string>

#include "settings/files/print_settings.h"

namespace Quorvane::Folioprint::Administrator {

// What the administrator file's "Administrator" object fixes. Loading acts only on PSFile; the others are
// held for the driver's user interface.
class Restriction {
  public:
    virtual ~Restriction() = default;

    std::u16string PSFile;       // settings loaded before the user's document
    std::u16string PDFFileName;  // a PDF file name fixed by the administrator
    bool NoSettingTabs = false;
    std::u16string OutputFolder;
};

inline constexpr char16_t kAdministratorFileName[] = u"administrator.ps4a";

// The root member holding the restrictions, and its members: one flag, then the texts.
inline constexpr char kAdministratorMember[] = "Administrator";
inline constexpr char kNoSettingTabsMember[] = "NoSettingTabs";
inline constexpr char kPSFileMember[] = "PSFile";
inline constexpr char kPDFFileNameMember[] = "PDFFileName";
inline constexpr char kOutputFolderMember[] = "OutputFolder";
inline constexpr const char* kRestrictionTextMembers[] = {kPSFileMember, kPDFFileNameMember,
                                                          kOutputFolderMember};

// The administrator file in the machine-wide product folder; empty when no machine-wide product folder is
// configured (a user must not be able to point it elsewhere, nor pick one up from the current folder).
std::u16string GetAdministratorFilePath();

}  // namespace Quorvane::Folioprint::Administrator

namespace Quorvane::Folioprint::PrintSettings {

// A settings object that loads a user's document under the administrator's restrictions: the restrictions
// are read, the administrator's settings file (PSFile) is loaded, then the user's document, and last the
// administrator file itself is merged over the result.
class PrintSettingsAdmin : public PrintSettings {
  public:
    ~PrintSettingsAdmin() override = default;
    bool Load(std::istream& in) override;
    bool LoadFromFile(const std::u16string& path) override;
    // An empty path means the administrator file. False when it cannot be opened or read, or holds no
    // "Administrator" object.
    virtual bool LoadRestrictions(const std::u16string& path);

    const Administrator::Restriction& restriction() const { return restriction_; }

  private:
    Administrator::Restriction restriction_;
};

}  // namespace Quorvane::Folioprint::PrintSettings
