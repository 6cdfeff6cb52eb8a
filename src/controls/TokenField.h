#pragma once
#include "model/InvoiceNumberFormatObject.h"
#include <QTextEdit>
#include <QTextObjectInterface>
#include <functional>
#include <vector>

class QDropEvent;
class QMimeData;

namespace tessary {

// One line of literal text and token capsules. Each format token is one object replacement
// character of the capsule format, drawn by TokenCapsule; a token whose menu is not hidden shows
// an indicator, and a click on it asks for its menu. Typed text stays literal. setValue() never
// emits userEdited.
class TokenField : public QTextEdit {
    Q_OBJECT
public:
    // How tokens reach and leave the clipboard and drags; without them only text travels.
    struct Delegate {
        std::function<void(const std::vector<InvoiceNumberToken>&, QMimeData&)> write;
        std::function<std::vector<InvoiceNumberFormatObject>(const QMimeData&)> read;
        QString mimeType;
    };

    explicit TokenField(QWidget* parent = nullptr);

    std::vector<InvoiceNumberToken> value() const;
    void setValue(const std::vector<InvoiceNumberToken>& tokens);
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    // A read-only field drags its whole value out from a press anywhere in it.
    void setReadOnly(bool readOnly);

    // The place in value() of the token at a document position, or -1.
    int tokenIndexAt(int position) const;
    // The rectangle of a token's capsule, in viewport coordinates.
    QRect tokenRect(int index) const;

    // Drags of this process only; tokens only from a token field, so no other program can put
    // its data under our type into the row.
    static bool acceptsDrag(const QObject* source, const QMimeData& data, const QString& tokenType);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Typing, deleting, dropping and pasting.
    void userEdited();
    void tokenMenuRequested(int index, const QPoint& globalPosition);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::vector<InvoiceNumberToken> tokensBetween(int from, int to) const;
    void insertTokens(QTextCursor& cursor, const std::vector<InvoiceNumberToken>& tokens);
    int positionOfToken(int index) const;
    bool acceptsDrop(const QDropEvent& event) const;

    Delegate m_delegate;
    bool m_settingValue = false;
    QPoint m_pressPosition;
    bool m_dragArmed = false;
};

// Draws a token capsule: its text in a rounded box, and a menu indicator unless hidden.
class TokenCapsule : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int objectType = QTextFormat::UserObject + 2;
    static constexpr int typeProperty = QTextFormat::UserProperty + 10;
    static constexpr int optionProperty = QTextFormat::UserProperty + 11;
    static constexpr int hideMenuProperty = QTextFormat::UserProperty + 12;
    static constexpr int textProperty = QTextFormat::UserProperty + 13;
    // Width of the menu indicator at the capsule's right end.
    static constexpr int indicatorWidth = 12;

    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

} // namespace tessary
