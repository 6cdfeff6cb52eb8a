#pragma once
#include "E2eSession.h"
#include "platform/Date.h"
#include <QString>
#include <optional>

namespace tessary::e2e {

// A session whose account's job "Website" of client "Acme" opens on its first job item, which
// the Space key then times.
class TimerSession {
public:
    // spinnerAnimationType stored before the launch (none: not stored).
    explicit TimerSession(std::optional<int> spinnerAnimationType = std::nullopt);

    E2eSession& session() { return m_session; }
    bool isReady() const { return m_session.isReady() && m_error.isEmpty(); }
    QString error() const { return m_error.isEmpty() ? m_session.error() : m_error; }
    const QString& jobItemID() const { return m_jobItemID; }

    // Launches, opens the job in the sidebar (its first item is selected) and waits a moment.
    bool launchAndOpenJob();
    // Presses Space in the main window; the wall-clock moment right after the key went out.
    bool pressSpace(Date* pressed = nullptr);
    // The job item's last timing item and the item's own dates and duration, as stored, read
    // after the application has ended.
    struct Stored {
        Date start, end, itemStart, itemEnd;
        double duration = -1, itemDuration = -1;
        int timingItemCount = 0;
        bool integrityOK = false;
    };
    Stored readStored() const;

private:
    E2eSession m_session;
    QString m_jobItemID;
    QString m_error;
};

} // namespace tessary::e2e
