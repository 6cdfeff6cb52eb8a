#pragma once
#include "invoicerender/PlaceholderCapsules.h"
#include <QObject>
#include <optional>
#include <vector>

class QTextDocument;

namespace tessary {

// Where a document's capsules are, kept up to date from every change the document reports
// (edits, undo and redo, format changes), so that its token text is one walk over the raw text
// that reads no formats.
class CapsuleRecord : public QObject {
    Q_OBJECT
public:
    explicit CapsuleRecord(QTextDocument& document);

    // The capsules the next change puts in the length characters from start, as an insert
    // reported them; a change of another range is read from the document.
    void expect(int start, int length, std::vector<CapsulePlace> placed);
    void forgetExpectation() { m_expected.reset(); }

    const std::vector<CapsulePlace>& capsules() const { return m_capsules; }
    // As PlaceholderCapsules::tokenString of the document.
    QString tokenString(int from, int to) const;

private:
    struct Expected {
        int start;
        int length;
        std::vector<CapsulePlace> placed;
    };

    void contentsChanged(int position, int removed, int added);
    // The capsules the document holds in [from, to), in order.
    std::vector<CapsulePlace> read(int from, int to) const;

    QTextDocument& m_document;
    std::vector<CapsulePlace> m_capsules;
    int m_characterCount;
    std::optional<Expected> m_expected;
};

} // namespace tessary
