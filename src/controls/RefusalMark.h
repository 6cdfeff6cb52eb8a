#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace tessary {

// Shows on a text field that its text was refused: a red outline over the field and the reason as
// its tooltip, popped up beside it once the focus has settled, since a beep goes unheard. The mark
// stays until the user next edits the field or its owner shows other data in it.
class RefusalMark : public QWidget {
    Q_OBJECT
public:
    static void show(QLineEdit* field, const QString& reason);
    static void clear(QLineEdit* field);
    // The field's mark, or none.
    static RefusalMark* of(const QLineEdit* field);

    QString reason() const { return m_reason; }
    // The outline's colour in the light or dark look.
    static QColor outlineColor(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RefusalMark(QLineEdit* field, const QString& reason);
    void popUpReason();

    QPointer<QLineEdit> m_field;
    QString m_reason;
    QString m_previousToolTip;
};

} // namespace tessary
