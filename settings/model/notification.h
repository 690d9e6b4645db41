#pragma once

// The Notification section.

#include <cstdint>
#include <string>

#include "settings/model/member_table.h"
#include "settings/model/section.h"

namespace Quorvane::Folioprint::PrintSettings {

// The number of each event of a job that has a message: the event number of the message lookup, and the
// place of its message name in the inline format's packed name block.
enum NotificationEvent : int32_t {
    kPrintStart = 0,
    kPageStart = 1,
    kPageEnd = 2,
    kPrintEnd = 3,
};

// Names of the window messages sent at each event of a job (the older, per-event form).
struct NotificationV6Record {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/notification_v6_members.def"
};

class Notification_V6 final : public Section<NotificationV6Record> {
  public:
    // A NotificationEvent's message; any other number names no message.
    std::u16string MessageForEvent(int event) const;
};

struct NotificationRecord {
#define FOLIO_MEMBER FOLIO_DECLARE_MEMBER
#include "settings/model/notification_members.def"

    NotificationRecord() = default;
    NotificationRecord(const NotificationRecord&) = delete;
    NotificationRecord& operator=(const NotificationRecord& other);
};

class Notification final : public Section<NotificationRecord> {
  public:
    Notification_V6& V6() { return data().V6; }
    const Notification_V6& V6() const { return data().V6; }
};

}  // namespace Quorvane::Folioprint::PrintSettings
