#pragma once
#include "GuardedDelegate.h"
#include <QPointF>
#include <QWidget>

namespace tessary {

// What a picker's controller hears of its view.
class PickerViewHooks {
public:
    virtual ~PickerViewHooks() = default;
    virtual void viewWillAppear() = 0;
    virtual void viewDidLayout() = 0;
    // A press that no control took, in the view's coordinates.
    virtual void mouseDown(QPointF point) = 0;
};

// The view of a picker: it hands its showing, its layout and the clicks that no control takes to
// its controller.
class PickerPopupView : public QWidget {
    Q_OBJECT
public:
    explicit PickerPopupView(QWidget* parent = nullptr);

    void setHooks(PickerViewHooks* hooks) { m_hooks = hooks; }

protected:
    // In a panel, a hairline frame sets the picker off the window behind it.
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    GuardedDelegate<PickerViewHooks> m_hooks;
};

} // namespace tessary
