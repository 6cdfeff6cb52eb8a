#pragma once
#include <QString>
#include <QStringList>

namespace tessary {

// The analytics and crash-report client. Ours sends nothing: there is no service to send to.
// The secret comes from a setting and is never printed or logged.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void start(const QString& secret, const QStringList& services)
    {
        (void)secret;
        (void)services;
    }
};

} // namespace tessary
