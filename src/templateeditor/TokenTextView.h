#pragma once
#include <QPoint>
#include <QTextEdit>
#include <optional>

namespace tessary {

class CapsuleRecord;

// The text view of in-place text editing: tokens are capsules (one character each), a click
// selects a capsule, copies carry tokens as "<#label#>" text and pasted token text becomes capsules.
class TokenTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit TokenTextView(QWidget* parent = nullptr);

    // The position of the character under a point of the viewport, or the nearest one; none in
    // an empty text.
    std::optional<int> characterIndexAt(QPoint viewportPoint) const;
    // Puts dropped data in at the viewport point, as a drop into the view does; false, with
    // nothing done, for data the view refuses, such as files.
    bool insertDropped(const QMimeData& data, QPoint viewportPoint);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextCharFormat pastedFormat() const;

    // Where the capsules are, so a copy reads no formats.
    CapsuleRecord* m_capsules;
    std::optional<QPoint> m_pressPoint;
};

} // namespace tessary
