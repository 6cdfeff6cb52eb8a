#pragma once
#include <QWidget>

namespace tessary {

// A container whose own area lets presses through to the views below it; its children still take
// theirs. Its mask follows the visible children.
class BottomGradientView : public QWidget {
    Q_OBJECT
public:
    explicit BottomGradientView(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();
};

} // namespace tessary
