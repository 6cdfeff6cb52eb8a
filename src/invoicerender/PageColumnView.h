#pragma once
#include <QWidget>

namespace tessary {

// The document of the pages pane: its page views one below the other, centred, each with a soft
// shadow painted beneath it.
class PageColumnView : public QWidget {
    Q_OBJECT
public:
    static constexpr double topMargin = 14.0;
    static constexpr double bottomMargin = 20.0;
    static constexpr double minSideMargin = 10.0;

    explicit PageColumnView(QWidget* parent = nullptr);
    // Places the pages of this size; the document grows to hold them.
    void setPageGeometry(QSizeF pageSize, int count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePages();

    QSizeF m_pageSize;
};

} // namespace tessary
