#pragma once
#include "model/AttributedText.h"
#include <QObject>
#include <QTextObjectInterface>
#include <functional>
#include <optional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace tessary {

// One capsule of a rich text: the token's label (trimmed) and the text its cell shows.
struct Placeholder {
    QString label;
    QString text;
    bool operator==(const Placeholder&) const = default;
};

// Where a capsule is in a document, with the label its token text carries.
struct CapsulePlace {
    int position = 0;
    QString label;
    bool operator==(const CapsulePlace&) const = default;
};

// Template texts with their tokens as capsules, as the editor's text views hold them: a
// QTextDocument in which each token is one object replacement character of the capsule format,
// drawn by PlaceholderCapsules::handler().
class PlaceholderCapsules {
public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    static constexpr int labelProperty = QTextFormat::UserProperty + 1;
    static constexpr int textProperty = QTextFormat::UserProperty + 2;
    // The label's colour, which a selection leaves alone.
    static constexpr int colorProperty = QTextFormat::UserProperty + 3;

    // The token text with every token turned into a capsule, in the attributes' font and colour.
    static void fill(QTextDocument& document, const QString& text, const TextAttributes& attributes);
    static void fill(QTextDocument& document, const AttributedText& text);
    // Inserts token text at the cursor, each token a capsule, everything in the format given;
    // where the capsules went is appended to placed when given.
    static void insert(QTextCursor& cursor, const QString& text, const QTextCharFormat& format,
                       std::vector<CapsulePlace>* placed = nullptr);
    // A format without what makes a character a capsule.
    static QTextCharFormat withoutCapsule(QTextCharFormat format);
    // The plain text with every capsule written "<#" + label + "#>"; other objects stay as their
    // replacement character.
    static QString tokenString(const QTextDocument& document);
    // The same for the characters from one position up to another.
    static QString tokenString(const QTextDocument& document, int from, int to);
    // The same for raw document text, given the label of the capsule at a replacement character's
    // position (none for an ordinary one); asked in increasing order of position.
    static QString tokenString(QStringView raw, int from, int to, const std::function<const QString*(int position)>& labelAt);
    // The capsule a character of that format is, or none.
    static std::optional<Placeholder> placeholder(const QTextCharFormat& format);
    // The capsule at a character position, or none.
    static std::optional<Placeholder> placeholder(int position, const QTextDocument& document);
    // The capsules between two positions, in order, appended to the list.
    static void collectPlaceholders(const QTextDocument& document, int from, int to, std::vector<Placeholder>& into);
    // Registers the capsule drawing with the document's layout.
    static void registerHandler(QTextDocument& document);
    // The colour whose tenth tints unselected capsules; the application palette's text when unset.
    static void setTintColor(QTextDocument& document, const QColor& color);
    // The characters a text view shows selected, whose capsules take the selection colour.
    static void setSelectedRange(QTextDocument& document, int from, int to);
    static bool isSelected(const QTextDocument& document, int position);
};

// Draws a capsule: its label on the text's baseline in a rounded box that reaches below the
// baseline by the font's descent. Selected it takes the selection colour, otherwise a tenth of
// the text colour.
class PlaceholderObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    // The capsule for a label of size w × h in a font of that descent (positive, as Qt gives it):
    // the whole-point rectangle around (0, −descent rounded, w + h / 2, h), y growing upward from
    // the baseline.
    static QRectF capsuleFrame(QSizeF labelSize, double descent);
    // The font a capsule measures and draws with: its own, else the 10-point system font.
    static QFont capsuleFont(const QTextCharFormat& format);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

} // namespace tessary
