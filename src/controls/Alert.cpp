#include "controls/Alert.h"
#include "controls/FocusReturn.h"
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace tessary {

namespace {
// Qt wraps the informative text at the width of the message text, so a short title squeezed a
// one-line sentence onto two lines. The informative text keeps a line of its own up to this width.
// The message text is left to Qt, which wraps it only when it measures it wider than the alert
// may grow: a minimum width below the text's own hid a long title from it, which was then cut off.
constexpr int unwrappedTextWidth = 360;
// Names the user typed can be any length: past this many lines of that width a text is shortened
// in its middle, so that the alert stays well inside the screen with its buttons.
constexpr int mostTextLines = 8;

void keepTextOnOneLineUpTo(QLabel* label, int width)
{
    if (!label)
        return;
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line) + 1);
    label->setMinimumWidth(std::min(widest, width));
}

// A word wider than a line (a path, a long name) may break anywhere; a text longer than the
// lines it may take is shortened in its middle, keeping its start and the question at its end.
QString fittedText(const QString& text, const QFontMetrics& metrics, int lineWidth, int lines)
{
    constexpr QChar breakOpportunity(0x200B);
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) <= lineWidth)
            continue;
        QString breakable;
        breakable.reserve(word.size() * 2);
        for (QChar character : word) {
            if (!breakable.isEmpty() && !character.isLowSurrogate())
                breakable += breakOpportunity;
            breakable += character;
        }
        word = breakable;
    }
    const QString wrapped = words.join(QLatin1Char(' '));
    if (metrics.horizontalAdvance(wrapped) <= lineWidth * lines)
        return wrapped;
    return metrics.elidedText(wrapped, Qt::ElideMiddle, lineWidth * lines);
}

void fitText(QLabel* label)
{
    if (label)
        label->setText(fittedText(label->text(), label->fontMetrics(), unwrappedTextWidth, mostTextLines));
}

Alert::Responder& responder()
{
    static Alert::Responder instance;
    return instance;
}
} // namespace

void Alert::setResponderForTesting(Responder r) { responder() = std::move(r); }

Alert::Alert(QWidget* parent) : m_box(new QMessageBox(parent)), m_focusReturn(new FocusReturn(m_box))
{
    m_box->setTextFormat(Qt::PlainText);
    m_box->setIcon(QMessageBox::Warning);
    if (!parent)
        m_box->setWindowTitle(QStringLiteral("Tessary"));
}

Alert::~Alert() { delete m_box.data(); }


void Alert::setStyle(Style style)
{
    switch (style) {
    case Style::Warning:
        m_box->setIcon(QMessageBox::Warning);
        break;
    case Style::Informational:
        m_box->setIcon(QMessageBox::Information);
        break;
    case Style::Critical:
        m_box->setIcon(QMessageBox::Critical);
        break;
    }
}

void Alert::setMessageText(const QString& text)
{
    m_messageText = text;
    m_box->setText(text);
}

void Alert::setInformativeText(const QString& text)
{
    m_informativeText = text;
    m_box->setInformativeText(text);
    // setTextFormat reaches only the main text; the informative label is made by the call above.
    if (auto* label = m_box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QString Alert::messageText() const { return m_messageText; }

QString Alert::informativeText() const { return m_informativeText; }

QAbstractButton* Alert::addButton(const QString& title)
{
    const bool first = m_buttons.empty();
    const bool cancel = title == QLatin1String("Cancel");
    QMessageBox::ButtonRole role = first ? QMessageBox::AcceptRole : cancel ? QMessageBox::RejectRole : QMessageBox::ActionRole;
    QPushButton* button = m_box->addButton(title, role);
    m_buttons.push_back(button);
    if (first && !m_defaultSet)
        m_defaultButton = button;
    if (cancel && !m_escapeSet && !m_escapeButton)
        m_escapeButton = button;
    return button;
}

void Alert::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
    m_defaultSet = true;
}

void Alert::setEscapeButton(QAbstractButton* button)
{
    m_escapeButton = button;
    m_escapeSet = true;
}

QAbstractButton* Alert::defaultButton() const { return m_defaultButton; }

QAbstractButton* Alert::escapeButton() const { return m_escapeButton; }

void Alert::prepare()
{
    m_focusReturn->rememberActiveWindow();
    if (m_buttons.empty())
        addButton(QStringLiteral("OK"));
    if (auto* push = qobject_cast<QPushButton*>(m_defaultButton))
        m_box->setDefaultButton(push);
    m_box->setEscapeButton(m_escapeButton);
    fitText(m_box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
    QLabel* informative = m_box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    fitText(informative);
    keepTextOnOneLineUpTo(informative, unwrappedTextWidth);
}

QAbstractButton* Alert::runModal()
{
    prepare();
    if (responder())
        return responder()(*this);
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->exec();
    QAbstractButton* clicked = m_box->clickedButton();
    return clicked ? clicked : m_escapeButton;
}

void Alert::beginSheet(QWidget* window, std::function<void(QAbstractButton*)> done)
{
    prepare();
    if (responder()) {
        done(responder()(*this));
        return;
    }
    if (window && m_box->parentWidget() != window->window())
        m_box->setParent(window->window(), m_box->windowFlags());
    m_box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QPointer<QMessageBox> box = m_box;
    QAbstractButton* escape = m_escapeButton;
    QObject::connect(m_box, &QMessageBox::finished, m_box, [box, escape, done = std::move(done)](int) {
        QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
        done(clicked ? clicked : escape);
        if (box)
            box->deleteLater();
    });
    // The sheet outlives this object: it deletes itself once answered.
    QMessageBox* shown = m_box;
    m_box.clear();
    shown->open();
}

} // namespace tessary
