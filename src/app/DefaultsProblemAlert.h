#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace tessary {

class UserDefaults;

// Tells the user in an alert of the first problem with the defaults file in a run: a file that
// could not be read at launch, or a change that was not saved. Later ones go to the console only,
// so that a folder that takes no writes does not answer every click with an alert. None shows once
// a failed database write stops the application.
class DefaultsProblemAlert : public QObject {
public:
    // window gives the window the alert belongs to, or null.
    DefaultsProblemAlert(UserDefaults& defaults, std::function<QWidget*()> window, QObject* parent = nullptr);
    ~DefaultsProblemAlert() override;

    static constexpr QLatin1StringView messageText{"Tessary cannot keep its settings."};

private:
    void report(const QString& message);

    UserDefaults& m_defaults;
    std::function<QWidget*()> m_window;
    bool m_told = false;
};

} // namespace tessary
