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
    ID = other.ID;
    RegisterMessageString = other.RegisterMessageString;
    V6.data() = other.V6.data();
    return *this;
}

}  // namespace Quorvane::Folioprint::PrintSettings
