/*
 * Keeps a sorted list of a text document's capsules, their positions and labels, in step with its
 * edits. The constructor reads the whole document once; after that contentsChanged patches the
 * list from each reported change. expect can announce the capsules of the coming change, which
 * saves reading their formats back. tokenString then pairs the list with the raw text.
 */
#include "templateeditor/CapsuleRecord.h"
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace tessary {

namespace {
// A binary search, so it relies on the capsules being in ascending order of position.
template <class Capsules> auto firstAtOrAfter(Capsules& capsules, int position)
{
    return std::lower_bound(capsules.begin(), capsules.end(), position,
                            [](const CapsulePlace& capsule, int at) { return capsule.position < at; });
}
} // namespace

CapsuleRecord::CapsuleRecord(QTextDocument& document)
    : QObject(&document), m_document(document), m_capsules(read(0, document.characterCount())),
      m_characterCount(document.characterCount())
{
    connect(&document, &QTextDocument::contentsChange, this, &CapsuleRecord::contentsChanged);
}

void CapsuleRecord::expect(int start, int length, std::vector<CapsulePlace> placed)
{
    m_expected = Expected{start, length, std::move(placed)};
}

void CapsuleRecord::contentsChanged(int position, int removed, int added)
{
    // Taken out at once, so an announcement serves one change at most, even when that change leads
    // to a full read.
    std::optional<Expected> expected = std::exchange(m_expected, std::nullopt);
    const int characterCount = m_document.characterCount();
    // A report that does not add up to the document's length is not trusted: everything is read.
    if (position < 0 || removed < 0 || added < 0 || m_characterCount - removed + added != characterCount) {
        m_capsules = read(0, characterCount);
        m_characterCount = characterCount;
        return;
    }
    m_characterCount = characterCount;
    // With capsules at 3, 8 and 12, a change at 5 that removes 4 characters and adds 1 drops the
    // one at 8, moves 12 to 9 and leaves 3 alone.
    auto first = firstAtOrAfter(m_capsules, position);
    auto last = firstAtOrAfter(m_capsules, position + removed);
    for (auto after = last; after != m_capsules.end(); ++after)
        after->position += added - removed;
    const bool asExpected = expected && expected->start == position && expected->length == added;
    const std::vector<CapsulePlace> found = asExpected ? std::move(expected->placed) : read(position, position + added);
    // Erasing returns the place where the new capsules belong: they lie before position + added,
    // and the shifted ones at or after it, so the list stays sorted.
    first = m_capsules.erase(first, last);
    m_capsules.insert(first, found.begin(), found.end());
}

std::vector<CapsulePlace> CapsuleRecord::read(int from, int to) const
{
    std::vector<CapsulePlace> capsules;
    if (from >= to)
        return capsules;
    // The walk starts at the block that holds from and takes whole blocks, so each position is
    // checked against the range below.
    for (QTextBlock block = m_document.findBlock(from); block.isValid() && block.position() < to; block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const std::optional<Placeholder> capsule = PlaceholderCapsules::placeholder(piece.charFormat());
            if (!capsule)
                continue;
            // Repeated tokens share a format, so one fragment may hold several capsules.
            const QString text = piece.text();
            for (int i = 0; i < text.size(); ++i) {
                const int position = piece.position() + i;
                if (position >= from && position < to && text.at(i) == QChar::ObjectReplacementCharacter)
                    capsules.push_back({position, capsule->label});
            }
        }
    return capsules;
}

QString CapsuleRecord::tokenString(int from, int to) const
{
    // The lookup only moves forward through the list, so it finds labels correctly only when asked
    // for rising positions.
    auto next = firstAtOrAfter(m_capsules, from);
    return PlaceholderCapsules::tokenString(m_document.toRawText(), from, to, [&](int position) -> const QString* {
        while (next != m_capsules.end() && next->position < position)
            ++next;
        return next != m_capsules.end() && next->position == position ? &next->label : nullptr;
    });
}

} // namespace tessary
