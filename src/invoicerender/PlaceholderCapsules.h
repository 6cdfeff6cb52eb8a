#pragma once
#include "model/AttributedText.h"
#include <QObject>
#include <QTextObjectInterface>
#include <optional>
#include <vector>

class QTextDocument;

namespace tessary {

// One capsule of a rich text: the token's label (trimmed) and the text its cell shows.
struct Placeholder {
    QString label;
    QString text;
    bool operator==(const Placeholder&) const = default;
};

// Template texts with their tokens as capsules, as the editor's text views hold them: a
// QTextDocument in which each token is one object replacement character of the capsule format,
// drawn by PlaceholderCapsules::handler().
class PlaceholderCapsules {
public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    static constexpr int labelProperty = QTextFormat::UserProperty + 1;
    static constexpr int textProperty = QTextFormat::UserProperty + 2;

    // The token text with every token turned into a capsule, in the attributes' font and colour.
    static void fill(QTextDocument& document, const QString& text, const TextAttributes& attributes);
    static void fill(QTextDocument& document, const AttributedText& text);
    // The plain text with every capsule written "<#" + label + "#>"; other objects stay as their
    // replacement character.
    static QString tokenString(const QTextDocument& document);
    // The capsule at a character position, or none.
    static std::optional<Placeholder> placeholder(int position, const QTextDocument& document);
    // The capsules between two positions, in order, appended to the list.
    static void collectPlaceholders(const QTextDocument& document, int from, int to, std::vector<Placeholder>& into);
    // Registers the capsule drawing with the document's layout.
    static void registerHandler(QTextDocument& document);
};

// Draws a capsule: its text in a rounded box of a lighter tint of the text colour.
class PlaceholderObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

} // namespace tessary
