#include "app/DefaultsProblemAlert.h"
#include "controls/Alert.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/WriteFailure.h"

namespace tessary {

DefaultsProblemAlert::DefaultsProblemAlert(UserDefaults& defaults, std::function<QWidget*()> window, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_window(std::move(window))
{
    m_defaults.setProblemReporter([this](const QString& message) { report(message); });
}

DefaultsProblemAlert::~DefaultsProblemAlert() { m_defaults.setProblemReporter({}); }

void DefaultsProblemAlert::report(const QString& message)
{
    if (m_told)
        return;
    m_told = true;
    // On a later turn: the change may come from inside a database write, or before any window exists.
    MainQueue::async(
        [this, message] {
            // The alert that says why the application stops is the one to read.
            if (WriteFailure::isStopping())
                return;
            Alert alert(m_window ? m_window() : nullptr);
            alert.setStyle(Alert::Style::Warning);
            alert.setMessageText(QString(messageText));
            alert.setInformativeText(message);
            alert.addButton(QStringLiteral("OK"));
            alert.runModal();
        },
        this);
}

} // namespace tessary
