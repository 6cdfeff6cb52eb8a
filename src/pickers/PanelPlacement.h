#pragma once
#include "MainWindowLookup.h"
#include "PickerPanel.h"
#include "controls/PanelEventMonitor.h"
#include <QPointF>
#include <QPointer>
#include <memory>

namespace tessary::PanelPlacement {

// Makes the panel a child of the opener's window and shows it centred on a point of that window,
// kept on the screen.
void presentCentred(Panel& panel, QWidget* opener, QPointF windowPoint);

// A text field of the window that is being edited gives up its editing, so that its edit is kept.
void endEditing(QWidget* window);

// Fades out the panels of type T among the main window's child windows; others stay open.
template <typename T>
void closeMainWindowPanels()
{
    for (Panel* panel : Panel::childPanels(MainWindowLookup::mainWindow())) {
        if (auto* own = qobject_cast<T*>(panel))
            own->fadeOut(PickerPanel::fadeDuration);
    }
}

// A press in any window but the panel's, and the application going inactive, close the panels of
// type T among the main window's children.
template <typename T>
std::unique_ptr<PanelEventMonitor> makeClosingMonitor(const QPointer<T>& panel)
{
    return std::make_unique<PanelEventMonitor>(
        [&panel](QWidget* pressed) {
            if (!panel || pressed != panel)
                closeMainWindowPanels<T>();
        },
        [] { closeMainWindowPanels<T>(); });
}

// Puts a picker's view into its panel, edge to edge.
void setContent(Panel& panel, QWidget* view);

} // namespace tessary::PanelPlacement
