#pragma once

// The server's lock count: every live helper object holds one lock, so the server ends only after the
// last object is gone. The server host installs a counter over CoAddRefServerProcess /
// CoReleaseServerProcess; until one is installed (tests, tools) a plain in-process counter is used.

namespace Quorvane::Folioprint {

class ServerLockCount {
  public:
    virtual ~ServerLockCount() = default;
    // Both answer the count after the change.
    virtual unsigned long Raise() = 0;
    virtual unsigned long Lower() = 0;
};

// A plain counter, the default until the host installs its own. Not interlocked: the helper objects live
// on one apartment thread.
class SimpleServerLockCount final : public ServerLockCount {
  public:
    unsigned long Raise() override { return ++count_; }
    unsigned long Lower() override { return count_ ? --count_ : 0; }
    unsigned long Count() const { return count_; }

  private:
    unsigned long count_ = 0;
};

// Process-wide. Installing nullptr puts the default counter back. The installed counter must outlive
// every helper object.
void SetServerLockCount(ServerLockCount* counter);
ServerLockCount& GetServerLockCount();
// The default counter, for tests that watch it.
SimpleServerLockCount& DefaultServerLockCount();

// Raises the server's lock count once and gives it back when the object is gone, after every member: the
// helper object's base.
class ServerLockHolder {
  protected:
    ServerLockHolder() = default;
    ~ServerLockHolder();
    void RaiseServerLock();

  private:
    bool raised_ = false;
};

}  // namespace Quorvane::Folioprint
