// The Notification section: the message of each print event, and copying its record.

#include "settings/model/notification.h"

namespace Quorvane::Folioprint::PrintSettings {

std::u16string Notification_V6::MessageForEvent(int event) const {
    switch (event) {
        case kPrintStart:
            return data().PrintStart;
        case kPageStart:
            return data().PageStart;
        case kPageEnd:
            return data().PageEnd;
        case kPrintEnd:
            return data().PrintEnd;
        default:
            return {};
    }
}

NotificationRecord& NotificationRecord::operator=(const NotificationRecord& other) {
#define FOLIO_MEMBER(type, name, ...) AssignMember(name, other.name);
#include "settings/model/notification_members.def"
    return *this;
}

}  // namespace Quorvane::Folioprint::PrintSettings
