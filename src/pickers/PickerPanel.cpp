#include "PickerPanel.h"
#include <QGuiApplication>
#include <QWindow>

namespace tessary {

PickerPanel::PickerPanel(QWidget* opener)
    : Panel(opener)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &PickerPanel::focusWindowChanged);
    // A closed panel lets go of its opener's window, so that closing that window later does not
    // take the panel with it.
    connect(this, &Panel::fadedOut, this, [this] { setOpener(nullptr); });
}

void PickerPanel::resignKey()
{
    if (QWidget* parent = parentWidget())
        parent->activateWindow();
    fadeOut(fadeDuration);
}

void PickerPanel::cancelOperation() { fadeOut(fadeDuration); }

bool PickerPanel::isShown() const { return isVisible() && !isFading(); }

void PickerPanel::focusWindowChanged(QWindow* focus)
{
    if (!isShown())
        return;
    const QWidget* parent = parentWidget();
    if (focus && (focus == windowHandle() || (parent && focus == parent->windowHandle())))
        return;
    // The user went to another window: it keeps the keyboard, only the panel goes.
    fadeOut(fadeDuration);
}

} // namespace tessary
