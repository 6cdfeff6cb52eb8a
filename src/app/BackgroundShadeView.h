#pragma once
#include <QWidget>

namespace tessary {

// A wash behind the main window's last pane, in the colour of the current appearance. It lies
// below the pane's own children and lets every press through.
class BackgroundShadeView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundShadeView(QWidget* parent = nullptr);
    // Lays the shade under the view's other children, filling it.
    void install(QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessary
