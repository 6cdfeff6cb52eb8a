#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <memory>

class QWidget;

namespace tessary {

class DurationPickerPanel;
class DurationPickerViewController;
class PanelEventMonitor;

// One duration picker in its panel, kept by an opener for the whole run. A left or right press in
// any other window of the application and the application going inactive fade out every duration
// picker panel among the main window's child windows.
class DurationPickerWindowController : public QObject {
    Q_OBJECT
public:
    explicit DurationPickerWindowController(QObject* parent = nullptr);
    ~DurationPickerWindowController() override;

    // Made again when a window it was shown on took it along when it closed.
    DurationPickerPanel* window();
    DurationPickerViewController* contentViewController() const { return m_controller; }

    // Shows the panel centred on a point of the opener's window, as a child of that window.
    void showPanel(QWidget* opener, QPointF windowPoint);
    static void closePickerPanels();

private:
    QPointer<DurationPickerPanel> m_panel;
    DurationPickerViewController* m_controller = nullptr;
    std::unique_ptr<PanelEventMonitor> m_eventHandler;
};

} // namespace tessary
