#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace tessary {

class FocusReturn;

// A message with buttons, shown modally or as a sheet on a window. Buttons keep the order they
// were added in; the first is the default and one titled "Cancel" answers Escape, unless set
// otherwise. The answer is the pressed button itself, since desktops reorder buttons. Both texts
// are plain: they quote names the user typed. Once answered, the window that was active before it
// has the keyboard again.
class Alert {
public:
    enum class Style { Warning, Informational, Critical };

    explicit Alert(QWidget* parent = nullptr);
    ~Alert();
    Alert(const Alert&) = delete;
    Alert& operator=(const Alert&) = delete;

    void setStyle(Style style);
    void setMessageText(const QString& text);
    void setInformativeText(const QString& text);
    // The texts as set; a very long one shows shortened.
    QString messageText() const;
    QString informativeText() const;

    QAbstractButton* addButton(const QString& title);
    const std::vector<QAbstractButton*>& buttons() const { return m_buttons; }
    void setDefaultButton(QAbstractButton* button);
    void setEscapeButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const;
    QAbstractButton* escapeButton() const;

    // Shows the alert application-modal and returns the pressed button (the escape button, or
    // null without one, when the alert is closed otherwise).
    QAbstractButton* runModal();
    // Shows the alert window-modal on the window and calls done with the pressed button later.
    // The alert is spent afterwards: the sheet lives on by itself until it is answered.
    void beginSheet(QWidget* window, std::function<void(QAbstractButton*)> done);

    // Null once beginSheet has handed the box over.
    QMessageBox* box() { return m_box; }

    // Tests: answer every alert without showing it. The responder gets the alert and returns
    // the button to press; null stops answering.
    using Responder = std::function<QAbstractButton*(Alert&)>;
    static void setResponderForTesting(Responder responder);

private:
    void prepare();

    QPointer<QMessageBox> m_box;
    // Owned by the box.
    FocusReturn* m_focusReturn;
    QString m_messageText;
    QString m_informativeText;
    std::vector<QAbstractButton*> m_buttons;
    QAbstractButton* m_defaultButton = nullptr;
    QAbstractButton* m_escapeButton = nullptr;
    bool m_defaultSet = false;
    bool m_escapeSet = false;
};

} // namespace tessary
